#pragma once
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The great ball a thrown dung ball turns into: it rolls at 60 px/s off walls, squishing at each
// bounce, grows by 0.14 of its full size each second, hurts what its hit box touches for 1 and
// rolls away from it, stands still while the soft pause is on, and dies when its life timer ends.
//
// Scene: `Sleeve` holding `Sprite` (the sleeve is scaled as it grows), `Hitbox`, the dust
// effects `Dust` and `Dust2`, `Smoke`, the rolling sound `Sound`, `LifeTimer` (8 s) and the
// animations "squish" and "die" (which frees it).
class DungBallLarge : public engine::KinematicBody2D {
    VCLASS(DungBallLarge, engine::KinematicBody2D)
public:
    static constexpr double SPEED = 60;
    static constexpr double DAMAGE = 1;
    static constexpr double ROTATION_SPEED = 4;
    static constexpr double GROW_SPEED = 0.14;
    static constexpr double SQUISH = 0.2;

    static void bind(engine::ClassBuilder<DungBallLarge>& b);
    // Joins "softpause"; one frame later arms its hit box and starts its dust and sound.
    void _ready() override;
    void _physics_process(double delta) override;

    // Hurts the target, then rolls straight away from it (a unit direction; a target at the
    // ball's own centre leaves the direction zero) and squishes.
    void hit(engine::Node* target, engine::Node* hitbox);
    void _squish(engine::Vector2 d);
    void set_softpause(bool on) { softpause = on; }
    void _on_LifeTimer_timeout();

    engine::Vector2 direction;
    bool softpause = false;

private:
    engine::Task<void> start_rolling();
    void effect(const char* name, bool on) const;
};

}  // namespace game
