#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// The hit splash. Emits no effect_finished; the spawned scene frees itself at the end of its
// "activate" animation.
class Splash : public EFFECT {
    VCLASS(Splash, EFFECT)
public:
    // `arg`: the direction, default (1, 0); the node turns its x axis along it (a zero direction
    // gives the angle 0).
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
};

}  // namespace game
