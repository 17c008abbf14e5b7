#pragma once
#include "game/actors/utils/Projectile.hpp"

namespace game {

// Her light shot: wakes what reacts to light (wake_up(projectile)) besides hurting it.
class BansheeProjectile : public Projectile {
    VCLASS(BansheeProjectile, Projectile)
public:
    static void bind(engine::ClassBuilder<BansheeProjectile>&) {}
    // Turns the picture along the flight, never upside down.
    void launch() override;
    void hit(engine::Node* getting_hit, engine::Node* hitbox) override;
    void _on_Projectile_body_entered(engine::Node* body) override;
};

}  // namespace game
