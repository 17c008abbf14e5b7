#pragma once
#include "engine/gui/control.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The pause menu of a running world (the UI's child "PauseMenu"): Continue, Settings,
// Achievements, and Exit behind a confirmation that shows the play time since the last save.
// Opened by the menu key under the tree-wide pause (UI.activate_ui). While visible it hears
// input ahead of the controls: releasing "ui_cancel" or "menu", whatever panel is open,
// resumes the game.
class PauseMenu : public engine::Control {
    VCLASS(PauseMenu, engine::Control)
public:
    static void bind(engine::ClassBuilder<PauseMenu>& b);
    void _ready() override;
    void _input(const engine::InputEvent& event) override;

    void _on_Continue_pressed();
    void _on_Achievements_pressed();
    void _on_Back_pressed();
    void _on_Exit_pressed();
    void _on_No_pressed();
    void _on_Yes_pressed();

    // "m:ss" of whole seconds: minutes unpadded (they may pass 59), seconds two digits.
    static std::string exit_time_text(double playtime);

private:
    void on_visibility_changed();
    void refresh_labels();
    engine::Task<void> leave_for_title();
    engine::Control* control(const char* path) const { return get_node_as<engine::Control>(path); }
    engine::Node* run_timer() const;
    bool leaving_ = false;
};

}  // namespace game
