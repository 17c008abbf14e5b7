/*
 * Gives the thrown stone more speed and damage, and its own throw and break.
 */
#include "game/actors/objects/TitansEye.hpp"

namespace game {

VREGISTER(TitansEye)

void TitansEye::self_ready() {
    SPEED = 280;
    DAMAGE = 2;
}

void TitansEye::fly() {
    StonesSoul::fly();
    effect("SpeedLines", false);
}

void TitansEye::smash() { break_apart(true, false, 2, true); }

}  // namespace game
