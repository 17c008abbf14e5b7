#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// Sleep signs rising: "activate" and "deactivate" play, nothing is reported.
class SleepZ : public EFFECT {
    VCLASS(SleepZ, EFFECT)
public:
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
};

}  // namespace game
