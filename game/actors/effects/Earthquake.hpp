#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// A ground quake: a shockwave, a camera shake and a push of what stands in its area.
//
// activate(true) picks a new push direction, (0, 1) turned by a uniform random angle, plays
// "activate", activates the child effect `Shockwave` and shakes the camera (0.5 s, strength
// 0.5, from the quake, direction (0, 1)). activate(false) does nothing. Emits no
// effect_finished.
//
// The push step is the physics tick: every kinematic body overlapping the quake's area slides
// along push_direction x SPEED, and a player whose grab control holds an object drops it
// toward herself from the quake. It is switched off at set-up; the scene may switch it on
// from its "activate" animation with set_physics_process(true).
class Earthquake : public EFFECT {
    VCLASS(Earthquake, EFFECT)
public:
    static constexpr double SPEED = 60;  // pixels per second
    static constexpr const char* SHOCKWAVE = "Shockwave";
    static void bind(engine::ClassBuilder<Earthquake>& b);

    engine::Vector2 push_direction{0, 1};

    void self_ready() override;
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
    void _physics_process(double delta) override;
};

}  // namespace game
