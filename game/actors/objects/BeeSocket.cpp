/*
 * Restricts a socket to bees and, inside a world, moves its background out to become a sibling.
 */
#include "game/actors/objects/BeeSocket.hpp"

#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(BeeSocket)

void BeeSocket::self_ready() {
    accept_type = GRABBABLE::BEE;
    if (!WorldManager::try_get() || !WorldManager::try_get()->get_world()) return;
    // Handles, because either node may be gone when the deferred step runs.
    engine::Handle<engine::Node2D> background(get_node_as<engine::Node2D>(BACKGROUND));
    engine::Handle<engine::Node> self(this);
    defer([background, self] {
        auto* bg = background.get();
        auto* socket = dynamic_cast<engine::Node2D*>(self.get());
        if (!bg || !socket || !socket->get_parent()) return;
        bg->reparent(socket->get_parent(), false);
        // Both now share a parent, so the socket's local position is the right one.
        bg->set_position(socket->get_position());
    });
}

bool BeeSocket::plant_matches(GRABBABLE* new_plant) const { return new_plant && new_plant->type == GRABBABLE::BEE; }

}  // namespace game
