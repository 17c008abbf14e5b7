#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/task.hpp"

namespace game {

// Stands in for the intro cinematic (scene "scenes/cinematics/Intro") until it is built: it
// uncovers the screen the save-slot menu covered, shows a line saying what would play here for
// a few seconds (a press of "ui_accept" or "ui_cancel" cuts them short) and, as the intro does
// at its end, covers the screen and changes to the world.
class IntroStandIn : public engine::Node2D {
    VCLASS(IntroStandIn, engine::Node2D)
public:
    static constexpr double SHOW_SECONDS = 3.0;
    static constexpr const char* WORLD_SCENE = "scenes/World";

    void _ready() override;
    void _unhandled_input(const engine::InputEvent& event) override;

private:
    engine::Task<void> play();
    engine::Task<void> leave();
    bool leaving_ = false;
};

}  // namespace game
