/*
 * Adapts the grabbable base to a heavy object that cannot be packed, stops blocking when grabbed
 * and shows its heading by mirroring its sprite.
 */
#include "game/actors/objects/SheepObject.hpp"

#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(SheepObject)

void SheepObject::self_ready() {
    is_heavy = true;
    can_get_packed = false;
}

void SheepObject::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    set_blocking(false);
}

void SheepObject::set_direction(engine::Vector2 new_direction) {
    GRABBABLE::set_direction(new_direction);
    // Reads the member after the base has handled the new direction, not the argument. A purely
    // vertical direction has x = 0 and shows the unmirrored picture.
    if (engine::Sprite* s = sprite()) s->set_flip_h(direction.x < 0);
}

void SheepObject::set_texture(const std::shared_ptr<engine::Texture>& texture) {
    if (engine::Sprite* s = sprite()) s->set_texture(texture);
}

void SheepObject::bind(engine::ClassBuilder<SheepObject>& b) {
    b.method("set_texture", &SheepObject::set_texture_bound);
}

}  // namespace game
