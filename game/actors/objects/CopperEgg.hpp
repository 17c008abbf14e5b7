#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// The copper egg: dropped from a hand it hatches a copper bird when it lands (its "drop"
// animation calls smash()); one handed out without a hand lands whole and can be picked up.
class CopperEgg : public GRABBABLE {
    VCLASS(CopperEgg, GRABBABLE)
public:
    static constexpr const char* BIRD_SCENE = "actors/objects/CopperBird";
    static void bind(engine::ClassBuilder<CopperEgg>& b);

    void get_dropped(engine::Vector2 new_drop_direction = {}) override;
    void smash();

    bool can_smash = false;
};

}  // namespace game
