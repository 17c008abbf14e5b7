#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// A line of particles dissolving (where a thrown branch flew). Emits no effect_finished.
class LineDissolve : public EFFECT {
    VCLASS(LineDissolve, EFFECT)
public:
    static constexpr double DEFAULT_WIDTH = 10;
    // `arg`: the half-width of the emission line in px, default 10.
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
};

}  // namespace game
