#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// The butterflies of a petal pick-up that fly to where the HUD shows health.
//
// activate(true, target): the offset from the effect's screen position to `target` (screen px,
// default (20, 40)) is taken at the call; "activate" plays to its end; the particle child
// `Blooderflies` moves by that offset in FLIGHT_TIME with a circular ease in and out; then it
// stops emitting and effect_finished is emitted. A flight that has begun always ends with
// effect_finished, also when a piece of the scene is missing. activate(false) does nothing.
class HealthCloud : public EFFECT {
    VCLASS(HealthCloud, EFFECT)
public:
    static constexpr const char* BLOODERFLIES = "Blooderflies";
    static constexpr double FLIGHT_TIME = 2.0;
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;

private:
    engine::Task<void> flight(engine::Vector2 offset);
};

}  // namespace game
