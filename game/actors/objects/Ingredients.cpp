#include "game/actors/objects/Ingredients.hpp"

namespace game {

VREGISTER(Ingredients)

void Ingredients::bind(engine::ClassBuilder<Ingredients>& b) { b.field("direction", &Ingredients::direction); }

}  // namespace game
