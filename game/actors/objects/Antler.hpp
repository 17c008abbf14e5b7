#pragma once
#include "game/actors/objects/StonesSoul.hpp"

namespace game {

// An antler: a heavier stone that breaks without chunks into a shockwave, its hit box still armed while it breaks, so a
// character walking into it is hurt.
class Antler : public StonesSoul {
    VCLASS(Antler, StonesSoul)
public:
    static void bind(engine::ClassBuilder<Antler>&) {}
    void self_ready() override;
    // The stone's throw without speed lines.
    void fly() override;
    void smash() override;
};

}  // namespace game
