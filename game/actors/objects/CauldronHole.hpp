#pragma once
#include "engine/physics/static_body_2d.hpp"

namespace game {

// The hole the snail race leaves in its room once won (scene actors/objects/CauldronHole). At
// the moment of winning (the race records its flag right after) it appears in a puff of
// smoke; later it is simply there.
class CauldronHole : public engine::StaticBody2D {
    VCLASS(CauldronHole, engine::StaticBody2D)
public:
    static constexpr const char* WON_QUEST = "snail_race_won";
    static void bind(engine::ClassBuilder<CauldronHole>&) {}
    void _ready() override;
};

}  // namespace game
