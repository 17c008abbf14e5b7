#pragma once
#include "engine/physics/area_2d.hpp"

namespace game {

class Hurtbox;

// The attacking shape of a weapon, projectile, body or thrown object. Its owner (the root of the
// scene it was placed in, kept when the box is carried elsewhere) provides hit(target, hitbox)
// and applies the damage itself. While armed, each active hurt box that enters is hit once per
// entry, unless its owner is the box's attacker or the box's own owner.
class Hitbox : public engine::Area2D {
    VCLASS(Hitbox, engine::Area2D)
public:
    static constexpr const char* HIT = "hit";

    Hitbox();
    static void bind(engine::ClassBuilder<Hitbox>& b);
    // An owner without hit is a broken scene: logged, and the box stays inert. The attacker
    // defaults to the owner.
    void _enter_tree() override;

    // Arming also hits every active hurt box already inside (an attack switched on over a
    // victim hits it); each arming counts as a new entry.
    void enable(bool new_state);
    bool is_active() const { return _is_active; }

    engine::Handle<engine::Node> attacker;
    bool _is_active = false;

private:
    void on_area_entered(engine::Node* area);
    void try_hit(engine::Node* area);
    engine::Node* get_attacker() const { return attacker.get(); }
    void set_attacker(engine::Node* n) { attacker = n; }
    bool inert_ = false;
};

}  // namespace game
