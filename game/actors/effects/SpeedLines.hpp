#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// Speed lines behind a flying thing. Emits no effect_finished.
class SpeedLines : public EFFECT {
    VCLASS(SpeedLines, EFFECT)
public:
    // `arg`: the direction of motion, default (1, 0). The particles get minus its angle, in
    // degrees, as their initial angle, which lays the lines along the motion.
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
};

}  // namespace game
