#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A bouncing ball that hurts nothing: thrown at 260 px/s it bounces off walls, and when its
// "fly" animation ends (calling smash()) it rolls on at that speed, slowing by 5 px/s each
// second until its drop ends. Dropped from the hand it rolls at 20 px/s. Its guide shows the
// aim assist's bend, but the ball flies straight along the facing.
class Ball : public GRABBABLE {
    VCLASS(Ball, GRABBABLE)
public:
    static constexpr double MAX_SPEED = 260;
    static constexpr double ROLL_SPEED = 20;
    static constexpr double SLOW_DOWN = 5;  // px/s each second while rolling
    static constexpr double SPIN = 20;      // rad/s
    static void bind(engine::ClassBuilder<Ball>& b);

    void self_ready() override;
    void set_direction(engine::Vector2 new_direction) override;
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    void self_physics_process(double delta) override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_drop_direction = {}) override;
    void fly();
    // The flight becomes a roll that keeps the current speed.
    void smash();

    double speed = MAX_SPEED;
    bool _is_flying = false;
    engine::Handle<engine::Node> caster;
};

}  // namespace game
