/*
 * Keeps the Halo child's visibility in step with has_halo; without that child only the flag is
 * stored, and self_ready() applies it again.
 */
#include "game/actors/objects/LampStanding.hpp"


namespace game {

VREGISTER(LampStanding)

void LampStanding::bind(engine::ClassBuilder<LampStanding>& b) {
    b.property("has_halo", &LampStanding::get_has_halo, &LampStanding::set_has_halo);
}

void LampStanding::set_has_halo(bool on) {
    has_halo = on;
    if (auto* halo = get_node_as<engine::Node2D>("Halo")) halo->set_visible(on);
}

}  // namespace game
