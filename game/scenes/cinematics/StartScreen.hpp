#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/scene/node.hpp"

namespace game {

// The title screen as far as it goes for now: when it opens it lifts the boot's painted frame
// and uncovers the screen slowly, so the game shows what lies behind. The menus come with the
// interface.
class StartScreen : public engine::canvas::Node2D {
    VCLASS(StartScreen, engine::canvas::Node2D)
public:
    void _ready() override;
};

}  // namespace game
