/*
 * Supplies the victim side of a hit: box_owner finds the node that answers for a box, _enter_tree
 * tests whether that node has get_hurt, and get_victim hands it out or returns null.
 */
#include "game/actors/utils/Hurtbox.hpp"

#include "engine/core/log.hpp"

namespace game {

VREGISTER(Hurtbox)

void Hurtbox::bind(engine::ClassBuilder<Hurtbox>& b) {
    b.field("is_active", &Hurtbox::is_active);
    b.method("enable", &Hurtbox::enable);
}

engine::Node* box_owner(const engine::Node& box) {
    if (engine::Node* owner = box.get_owner()) return owner;
    return box.get_parent();
}

void Hurtbox::_enter_tree() {
    Super::_enter_tree();
    engine::Node* owner = box_owner(*this);
    // Computed again on each entry into the tree, so a box that was inert can recover under an
    // owner with get_hurt.
    inert_ = !owner || !owner->has_method(GET_HURT);
    if (inert_) {
        const std::string scene = owner && !owner->get_filename().empty() ? owner->get_filename()
                                  : owner                                 ? owner->get_name()
                                                                          : get_name();
        engine::log::error("Hurtbox " + get_name() + " in " + scene +
                           ": its owner has no get_hurt(damage, attacker, attack_direction); the box takes no hits");
    }
}

engine::Node* Hurtbox::get_victim() const { return inert_ ? nullptr : box_owner(*this); }

}  // namespace game
