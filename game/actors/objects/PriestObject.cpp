/*
 * Adds mirroring and blocking rules to a heavy object that can be carried but not packed.
 */
#include "game/actors/objects/PriestObject.hpp"

#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(PriestObject)

void PriestObject::self_ready() {
    is_heavy = true;
    can_get_packed = false;
}

void PriestObject::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    set_blocking(false);
}

void PriestObject::set_direction(engine::Vector2 new_direction) {
    GRABBABLE::set_direction(new_direction);
    // Reads the direction after the base has handled it; x = 0 leaves the sprite unmirrored.
    if (engine::Sprite* s = sprite()) s->set_flip_h(direction.x < 0);
}

void PriestObject::bind(engine::ClassBuilder<PriestObject>&) {}

}  // namespace game
