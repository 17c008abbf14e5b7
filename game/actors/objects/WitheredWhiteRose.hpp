#pragma once
#include "game/actors/objects/WitheredRose.hpp"

namespace game {

// The white rose: heals 2 (4 while "rainbowcolor" is [0, 1, 1]); its healing particles are
// tinted in its scene.
class WitheredWhiteRose : public WitheredRose {
    VCLASS(WitheredWhiteRose, WitheredRose)
public:
    static void bind(engine::ClassBuilder<WitheredWhiteRose>&) {}
    void self_ready() override { AMOUNT = 2; }
};

}  // namespace game
