/*
 * Accepts only the pentagram, shows the cover according to the saved quest state, and fires a game
 * event when something is planted.
 */
#include "game/actors/objects/PentagramSocket.hpp"

#include "game/actors/objects/PickupCeremony.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(PentagramSocket)

void PentagramSocket::bind(engine::ClassBuilder<PentagramSocket>& b) {
    b.method("_on_PentagramSocket_socket_planted", &PentagramSocket::_on_PentagramSocket_socket_planted);
}

void PentagramSocket::self_ready() {
    accept_type = GRABBABLE::PENTAGRAM;
    const engine::Dictionary quests = save_section("quests");
    // A missing entry counts as not beaten, and so do the values 0 and 1. The cover is decided
    // once, during set-up.
    const bool beaten = quests.has("wisp") && quests.get("wisp", 0).to_int() >= 2;
    if (auto* cover = get_node_as<engine::Node2D>("PentagramCover")) cover->set_visible(beaten);
}

bool PentagramSocket::plant_matches(GRABBABLE* new_plant) const {
    return new_plant && new_plant->type == GRABBABLE::PENTAGRAM;
}

void PentagramSocket::_on_PentagramSocket_socket_planted(engine::Node*, engine::Node*) {
    if (Effects* fx = Effects::try_get()) fx->trigger_event(EVENT);
}

}  // namespace game
