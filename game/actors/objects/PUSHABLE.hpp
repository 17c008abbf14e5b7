#pragma once
#include "engine/physics/kinematic_body_2d.hpp"

namespace game {

// Base of what can be pushed. A push moves it along the push's larger axis at `friction` of
// the push, and passes that motion on to a pushable lying straight ahead (the contact normal
// within 3 rad of the reverse of the motion), which halves it again.
class PUSHABLE : public engine::KinematicBody2D {
    VCLASS(PUSHABLE, engine::KinematicBody2D)
public:
    static constexpr double STRAIGHT_AHEAD = 3.0;
    static void bind(engine::ClassBuilder<PUSHABLE>& b);
    void get_pushed(engine::Vector2 push_vector = {});
    // The motion a push gives: push x friction, only its larger axis (y on a tie).
    engine::Vector2 push_motion(engine::Vector2 push_vector) const;

    bool can_get_pushed = true;
    double friction = 0.5;
};

}  // namespace game
