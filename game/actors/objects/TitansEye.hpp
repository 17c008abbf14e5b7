#pragma once
#include "game/actors/objects/StonesSoul.hpp"

namespace game {

// A titan's eye: a fast stone that breaks into chunks and a shockwave, its hit box still armed while it breaks.
class TitansEye : public StonesSoul {
    VCLASS(TitansEye, StonesSoul)
public:
    static void bind(engine::ClassBuilder<TitansEye>&) {}
    void self_ready() override;
    // The stone's throw without speed lines.
    void fly() override;
    void smash() override;
};

}  // namespace game
