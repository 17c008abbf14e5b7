#pragma once
#include "engine/gui/control.hpp"
#include "engine/scene/task.hpp"

namespace game {

class SaveNode;

// The save-slot menu (the UI's child "SaveMenu"), opened from the start menu: Back and the five
// slots Save0 to Save4, and the confirmation that deletes a slot. Choosing a slot makes it the
// active save and leaves the title for the intro (a slot never saved) or the world. While
// visible it hears input ahead of the controls: "ui_cancel" answers the confirmation with No,
// else goes Back.
class SaveMenu : public engine::Control {
    VCLASS(SaveMenu, engine::Control)
public:
    static constexpr int SLOTS = 5;
    static constexpr const char* LOAD_SOUND = "sounds/Load.wav";

    static void bind(engine::ClassBuilder<SaveMenu>& b);
    void _ready() override;
    void _input(const engine::InputEvent& event) override;

    // Refreshes one slot's summary from its file, or all five for -1.
    void _load_save_data(int save_index = -1);
    void _on_Back_pressed();
    void _on_Yes_pressed();
    void _on_No_pressed();
    void choose_slot(int save_index);
    void ask_delete(int save_index);

    SaveNode* slot(int save_index) const;
    int save_delete_index = -1;

private:
    void on_visibility_changed();
    void refresh_labels();
    void on_save_completed(int slot) { _load_save_data(slot); }
    engine::Task<void> load_and_leave(int save_index);
    engine::Control* control(const char* path) const { return get_node_as<engine::Control>(path); }
    bool loading_ = false;
};

}  // namespace game
