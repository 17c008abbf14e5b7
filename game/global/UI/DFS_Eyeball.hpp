#pragma once
#include "engine/core/rng.hpp"
#include "engine/core/vector2.hpp"
#include "engine/physics/kinematic_body_2d.hpp"

namespace game {

// The small eyeball beside the focus marker: it falls under gravity, bounces off the bodies of
// the UI scene losing 40 % of its speed at each bounce, comes to rest once slower than 1 px/s
// (or once a bounce is slower than one tick of gravity) and gets a nudge up or down when the
// marker moves. Below y = 450 it starts again from
// (20, -40). Awake (physics tick on) it opens its eye and blinks or wiggles now and then.
class DFS_Eyeball : public engine::KinematicBody2D {
    VCLASS(DFS_Eyeball, engine::KinematicBody2D)
public:
    static constexpr double SPEED = 200;  // impulse in px/s, and gravity in px/s²
    static constexpr double DAMPING = 0.6;
    static constexpr double REST_SPEED = 1.0;
    static constexpr double LOST_BELOW_Y = 450;
    static const engine::Vector2 RESPAWN;

    static void bind(engine::ClassBuilder<DFS_Eyeball>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Only at vertical rest and with a vertical part in `direction`: adds the normalised
    // direction times SPEED. "squish" plays in every case.
    void add_impulse(engine::Vector2 direction);
    // Physics tick on ("open") or off ("close").
    void set_awake(bool on);

    engine::Vector2 motion{0, SPEED};
    double animation_timer = 4.0;

private:
    void play(const char* anim);
};

}  // namespace game
