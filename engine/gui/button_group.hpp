#pragma once
#include <memory>
#include <vector>

#include "engine/core/object_id.hpp"
#include "engine/core/resource.hpp"

namespace engine {

class BaseButton;

// Toggle buttons of which at most one is pressed: pressing one lets go of the others (each
// emits `toggled`), and clicking the pressed one leaves it pressed. Buttons join through
// BaseButton::set_button_group; the group does not keep them alive.
class ButtonGroup : public Resource {
public:
    const char* resource_kind() const override { return "ButtonGroup"; }

    // The pressed member, or null.
    BaseButton* get_pressed_button() const;
    // The members that still exist, in the order they joined.
    std::vector<BaseButton*> get_buttons() const;

private:
    friend class BaseButton;
    void add(BaseButton* b);
    void remove(BaseButton* b);
    // Lets go of every member but `keep`.
    void pressed(BaseButton* keep);
    std::vector<ObjectID> members_;
};

}  // namespace engine
