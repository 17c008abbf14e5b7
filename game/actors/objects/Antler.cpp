/*
 * Adjusts the inherited stone: its own speed and damage, no speed lines and a different break.
 */
#include "game/actors/objects/Antler.hpp"

namespace game {

VREGISTER(Antler)

void Antler::self_ready() {
    SPEED = 280;
    DAMAGE = 4;
}

void Antler::fly() {
    StonesSoul::fly();
    effect("SpeedLines", false);
}

void Antler::smash() { break_apart(false, false, 2, true); }

}  // namespace game
