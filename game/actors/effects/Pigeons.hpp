#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// Pigeons that fly up, with the base behaviour. Scenes connect a trigger's
// trigger_activated to _trigger_pigeons.
class Pigeons : public EFFECT {
    VCLASS(Pigeons, EFFECT)
public:
    static void bind(engine::ClassBuilder<Pigeons>& b);
    // Both arguments are ignored; calls activate(true).
    void _trigger_pigeons(engine::Variant caller = {}, engine::Variant object = {});
};

}  // namespace game
