#include "game/actors/utils/Hurtbox.hpp"

namespace game {

VREGISTER(Hurtbox)

void Hurtbox::bind(engine::ClassBuilder<Hurtbox>& b) {
    b.field("is_active", &Hurtbox::is_active);
    b.method("enable", &Hurtbox::enable);
}

}  // namespace game
