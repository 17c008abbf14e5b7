#include "game/actors/objects/Flower.hpp"


namespace game {

VREGISTER(Flower)


}  // namespace game
