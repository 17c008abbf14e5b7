/*
 * Keeps the membership of a button group as object ids and resolves them on each use, so buttons
 * that were freed drop out of the results. The order of the ids is the order of joining.
 */
#include "engine/gui/button_group.hpp"

#include <algorithm>

#include "engine/gui/base_button.hpp"
#include "engine/scene/object_db.hpp"

namespace engine {

std::vector<BaseButton*> ButtonGroup::get_buttons() const {
    std::vector<BaseButton*> out;
    for (ObjectID id : members_)
        if (auto* b = dynamic_cast<BaseButton*>(ObjectDB::get(id))) out.push_back(b);
    return out;
}

BaseButton* ButtonGroup::get_pressed_button() const {
    for (BaseButton* b : get_buttons())
        if (b->is_pressed()) return b;
    return nullptr;
}

void ButtonGroup::add(BaseButton* b) {
    // Joining twice keeps the first place and adds no second entry.
    if (std::find(members_.begin(), members_.end(), b->get_instance_id()) == members_.end())
        members_.push_back(b->get_instance_id());
}

void ButtonGroup::remove(BaseButton* b) {
    members_.erase(std::remove(members_.begin(), members_.end(), b->get_instance_id()), members_.end());
}

void ButtonGroup::pressed(BaseButton* keep) {
    // Handlers of `toggled` may free buttons: each one is looked up again.
    std::vector<ObjectID> snapshot = members_;
    for (ObjectID id : snapshot) {
        auto* b = dynamic_cast<BaseButton*>(ObjectDB::get(id));
        // Buttons already released are passed over, so set_pressed is called just for a real
        // change.
        if (b && b != keep && b->is_pressed()) b->set_pressed(false);
    }
}

}  // namespace engine
