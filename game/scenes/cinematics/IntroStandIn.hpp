#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/scene/node.hpp"

namespace game {

// Stands in for the intro cinematic (scene "scenes/cinematics/Intro") until it is built: it
// uncovers the screen the save-slot menu covered and shows a line saying what would play here.
class IntroStandIn : public engine::canvas::Node2D {
    VCLASS(IntroStandIn, engine::canvas::Node2D)
public:
    void _ready() override;
};

}  // namespace game
