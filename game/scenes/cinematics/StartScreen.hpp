#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The title screen (scene "scenes/cinematics/StartScreen"), where every run begins and where
// the game comes back after a world: it clears the world's interface, plays the title music and
// a slow camera pan ("pan" on the child AnimationPlayer) over the title picture, then shows the
// UI's start menu.
//
// The first visit in a process plays the pan from its start, and a press of "ui_cancel" makes
// it run twelve times as fast; the pan's call of show_menu (at 21.5 s) brings the menu. Later
// visits join the pan at 20 s and show the menu after 2 s. show_menu acts once per visit, so a
// late call from the pan never takes the focus from a player who moved on.
class StartScreen : public engine::Node2D {
    VCLASS(StartScreen, engine::Node2D)
public:
    // Run-time project setting, never written to a file: present after the first visit.
    static constexpr const char* JUST_STARTED = "just_started";
    static constexpr const char* PAN = "pan";
    static constexpr double LATER_VISIT_POSITION = 20.0;
    static constexpr double LATER_VISIT_MENU_DELAY = 2.0;
    static constexpr double PAN_SPEED_UP = 12.0;

    static void bind(engine::ClassBuilder<StartScreen>& b);
    void _ready() override;
    void _unhandled_input(const engine::InputEvent& event) override;

    void show_menu();
    bool is_menu_shown() const { return menu_shown_; }

private:
    engine::Task<void> later_visit();
    bool menu_shown_ = false;
};

}  // namespace game
