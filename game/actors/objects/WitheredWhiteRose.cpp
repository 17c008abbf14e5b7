/*
 * Registers the class; its behaviour comes from WitheredRose, with a different AMOUNT.
 */
#include "game/actors/objects/WitheredWhiteRose.hpp"

namespace game {

VREGISTER(WitheredWhiteRose)

}  // namespace game
