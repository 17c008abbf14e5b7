#pragma once
#include "engine/physics/area_2d.hpp"

namespace game {

// The vulnerable shape of anything that can be hurt. Its owner (the root of the scene it was
// placed in, kept when the box is carried elsewhere) provides
// get_hurt(damage, attacker, attack_direction); a hit box that meets an active hurt box asks its
// own owner to hit this owner.
class Hurtbox : public engine::Area2D {
    VCLASS(Hurtbox, engine::Area2D)
public:
    static constexpr const char* GET_HURT = "get_hurt";

    static void bind(engine::ClassBuilder<Hurtbox>& b);
    // An owner without get_hurt is a broken scene: logged, and the box stays inert.
    void _enter_tree() override;

    // Vulnerable or not (characters switch it off while dead or invulnerable).
    void enable(bool new_state) { is_active = new_state; }
    // The victim handed to the attacker's hit(); null while the box is inert.
    engine::Node* get_victim() const;

    bool is_active = true;

private:
    bool inert_ = false;
};

// The root of the scene a box was placed in, else its parent (a box made in code).
engine::Node* box_owner(const engine::Node& box);

}  // namespace game
