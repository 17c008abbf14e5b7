#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// The full-screen pick-up overlay of the collectibles. Both directions report their end:
// the pick-up sequence waits for effect_finished after activate(true) and again after
// activate(false).
class AbilityOverlay : public EFFECT {
    VCLASS(AbilityOverlay, EFFECT)
public:
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
};

}  // namespace game
