#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// The blood spray of characters (their child `Blood`). The spray always plays: stopping it
// sprays too, since the first argument is never consulted, which scenes may rely on. Emits no
// effect_finished.
class BloodEmitter : public EFFECT {
    VCLASS(BloodEmitter, EFFECT)
public:
    static constexpr const char* DEATH_MARKER = "DeathMarker";
    static constexpr const char* ANIM_BLINK = "blink";
    static void bind(engine::ClassBuilder<BloodEmitter>& b);

    // `arg`: the spray direction, default (1, 0); the node turns its x axis along it (a zero
    // direction gives the angle 0).
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
    // Blinks the marker child `DeathMarker` where the victim died.
    void show_death();
};

}  // namespace game
