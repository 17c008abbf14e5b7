/*
 * Turns area overlaps into hit(target, hitbox) calls on the box's owner. Areas that enter and
 * areas already inside at arming both go through try_hit, which checks the armed flag, the inert
 * flag computed in _enter_tree and the Hurtbox's own state.
 */
#include "game/actors/utils/Hitbox.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/signal_names.hpp"
#include "game/actors/utils/Hurtbox.hpp"

namespace game {

VREGISTER(Hitbox)

void Hitbox::bind(engine::ClassBuilder<Hitbox>& b) {
    b.property("attacker", &Hitbox::get_attacker, &Hitbox::set_attacker);
    b.field("_is_active", &Hitbox::_is_active);
    b.method("enable", &Hitbox::enable);
    b.method("is_active", &Hitbox::is_active);
}

Hitbox::Hitbox() { connect(engine::physics::signals::AREA_ENTERED, this, &Hitbox::on_area_entered); }

void Hitbox::_enter_tree() {
    Super::_enter_tree();
    engine::Node* owner = box_owner(*this);
    inert_ = !owner || !owner->has_method(HIT);
    if (inert_) {
        const std::string scene = owner && !owner->get_filename().empty() ? owner->get_filename()
                                  : owner                                 ? owner->get_name()
                                                                          : get_name();
        engine::log::error("Hitbox " + get_name() + " in " + scene +
                           ": its owner has no hit(target, hitbox); the box hits nothing");
        return;
    }
    // An attacker assigned before the box enters the tree is kept.
    if (!attacker.get()) attacker = owner;
}

void Hitbox::enable(bool new_state) {
    // Set before the loop, because try_hit returns early while the flag is false.
    _is_active = new_state;
    if (!new_state) return;
    for (engine::Node* area : get_overlapping_areas()) try_hit(area);
}

void Hitbox::on_area_entered(engine::Node* area) { try_hit(area); }

void Hitbox::try_hit(engine::Node* area) {
    if (!_is_active || inert_) return;
    auto* hurtbox = dynamic_cast<Hurtbox*>(area);
    if (!hurtbox || !hurtbox->is_active) return;
    engine::Node* victim = hurtbox->get_victim();
    engine::Node* owner = box_owner(*this);
    // get_victim() is null for an inert Hurtbox. Attacker and owner are compared separately
    // because they can differ: a projectile whose attacker is its shooter spares both.
    if (!victim || !owner || victim == attacker.get() || victim == owner) return;
    owner->call(HIT, victim, static_cast<engine::Node*>(this));
}

}  // namespace game
