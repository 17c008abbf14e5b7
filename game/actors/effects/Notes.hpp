#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// Musical notes rising: "activate" and "deactivate" play, nothing is reported.
class Notes : public EFFECT {
    VCLASS(Notes, EFFECT)
public:
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
};

}  // namespace game
