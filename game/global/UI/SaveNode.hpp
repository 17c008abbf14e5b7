#pragma once
#include <string>

#include "engine/core/variant.hpp"
#include "engine/gui/box_container.hpp"

namespace game {

// One slot of the save-slot menu (scene "global/UI/SaveNode"): its title, play time, ability
// icons and completion, and its delete button. The slot takes focus itself; "ui_accept" (the
// left mouse button included) gives it focus when pressed and chooses it when released, a
// touch likewise when it goes down and up.
class SaveNode : public engine::HBoxContainer {
    VCLASS(SaveNode, engine::HBoxContainer)
public:
    static constexpr const char* BACKPACK2_ICON = "global/UI/Map/assets/BACKPACK2.png";
    static constexpr const char* BACKPACK3_ICON = "global/UI/Map/assets/BACKPACK3.png";
    static constexpr const char* PRESSED = "pressed";
    static constexpr const char* DELETE = "delete";

    SaveNode();
    static void bind(engine::ClassBuilder<SaveNode>& b);
    void _ready() override;
    void _gui_input(const engine::InputEvent& event) override;

    // Fills the summary from a save dictionary; an empty one shows an empty slot.
    void set_data(const engine::Dictionary& save_data);
    // The slot's number as the player sees it (1 to 5): its place in the menu, after Back.
    int shown_number() const { return get_index(); }

    // "HH:MM" of whole seconds, hours with more digits past 99.
    static std::string time_text(double playtime);
    // The completion figure in its shortest form plus "%" (37.5%, 12%).
    static std::string percent_text(double percent);

private:
    void refresh_title();
    void on_delete_focus_entered();
    void on_delete_focus_exited();
    void on_delete_pressed() { emit_signal(DELETE); }
    bool empty_ = true;
    std::string own_backpack_icon_;
};

}  // namespace game
