/*
 * Deals 2 damage and leaves its smashing to the inherited break_apart.
 */
#include "game/actors/objects/DeadWisp.hpp"

namespace game {

VREGISTER(DeadWisp)

void DeadWisp::self_ready() { DAMAGE = 2; }

void DeadWisp::smash() { break_apart(false, true, 2, false); }

}  // namespace game
