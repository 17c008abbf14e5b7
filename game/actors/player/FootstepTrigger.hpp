#pragma once
#include <string>

#include "engine/physics/area_2d.hpp"

namespace game {

// An area of a room with its own footstep ground: her footsteps take it while she is inside.
class FootstepTrigger : public engine::Area2D {
    VCLASS(FootstepTrigger, engine::Area2D)
public:
    FootstepTrigger();
    static void bind(engine::ClassBuilder<FootstepTrigger>& b);
    // One of "dirt", "forest", "grass", "metal", "water", "wood".
    std::string ground = "dirt";

private:
    void on_body_entered(engine::Node* body);
    void on_body_exited(engine::Node* body);
};

}  // namespace game
