#pragma once
#include "engine/canvas/node2d.hpp"

namespace game {

// The guide marker as far as the world needs it: registers itself with WorldManager once
// ready and clears the registration when it leaves the tree. The guide's behaviour comes with
// the characters.
class MrRazezariMarker : public engine::Node2D {
    VCLASS(MrRazezariMarker, engine::Node2D)
public:
    MrRazezariMarker();
    static void bind(engine::ClassBuilder<MrRazezariMarker>&) {}
    void _ready() override;
    void _exit_tree() override;
};

}  // namespace game
