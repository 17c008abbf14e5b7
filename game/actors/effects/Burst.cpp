/*
 * Keeps a tint and passes it to the first sprite child; without a sprite the colour is only
 * stored.
 */
#include "game/actors/effects/Burst.hpp"

#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(Burst)

void Burst::bind(engine::ClassBuilder<Burst>& b) { b.property("color", &Burst::get_color, &Burst::set_color); }

void Burst::set_color(engine::Color c) {
    color_ = c;
    if (auto* sprite = first_child<engine::Sprite>()) sprite->set_modulate(c);
}

}  // namespace game
