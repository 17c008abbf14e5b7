#include "game/actors/objects/PLATFORM.hpp"

namespace game {
VREGISTER(PLATFORM)
}  // namespace game
