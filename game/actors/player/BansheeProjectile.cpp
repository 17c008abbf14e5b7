/*
 * Adds waking to the base projectile, both for hurt targets and for solid bodies. hit() hurts
 * first and wakes afterwards, while a body that can be woken skips the base handler entirely.
 */
#include "game/actors/player/BansheeProjectile.hpp"

#include <cmath>

#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(BansheeProjectile)

void BansheeProjectile::launch() {
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) {
        sprite->set_rotation(std::atan2(direction.y, direction.x));
        // Flying left turns the picture by 180 degrees, which puts it on its head; the vertical
        // flip sets it upright again.
        sprite->set_flip_v(direction.x < 0);
    }
    Projectile::launch();
}

void BansheeProjectile::hit(engine::Node* getting_hit, engine::Node* hitbox) {
    // The hurt may free the victim: only a victim still alive is woken.
    engine::Handle<engine::Node> victim(getting_hit);
    Projectile::hit(getting_hit, hitbox);
    if (engine::Node* v = victim.get(); v && v->has_method("wake_up"))
        v->call("wake_up", static_cast<engine::Object*>(this));
}

void BansheeProjectile::_on_Projectile_body_entered(engine::Node* body) {
    if (body && body->has_method("wake_up")) {
        body->call("wake_up", static_cast<engine::Object*>(this));
        // The shot ends here itself, since the base handler is not reached.
        burst_at_frame_end();
        return;
    }
    Projectile::_on_Projectile_body_entered(body);
}

}  // namespace game
