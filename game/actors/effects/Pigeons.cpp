/*
 * Lets a caller start the effect by method name, ignoring whatever it passes.
 */
#include "game/actors/effects/Pigeons.hpp"

namespace game {

VREGISTER(Pigeons)

void Pigeons::bind(engine::ClassBuilder<Pigeons>& b) {
    // The nil defaults allow calls with zero, one or two arguments.
    b.method("_trigger_pigeons", &Pigeons::_trigger_pigeons, {engine::Variant(), engine::Variant()});
}

void Pigeons::_trigger_pigeons(engine::Variant, engine::Variant) { activate(true); }

}  // namespace game
