/*
 * Switches a heavy plug between blocking and passable as it is planted, lifted and dropped. A
 * queen that starts on a matching socket is handed to it by a short coroutine; later drops go
 * through the shared plug step in the tick.
 */
#include "game/actors/objects/BeeQueen.hpp"

#include "engine/physics/collision_shape_2d.hpp"
#include "game/actors/objects/SOCKET.hpp"

namespace game {

VREGISTER(BeeQueen)

void BeeQueen::self_ready() {
    is_heavy = true;
    can_get_packed = false;
    type = BEE;
    if (auto* eyes = get_node_as<engine::Node2D>("Sprite/Eyes")) eyes->hide();
    start(plant_in_place());
}

engine::Task<void> BeeQueen::plant_in_place() {
    co_await engine::wait_frames(1);
    // A queen just placed has no direction: the probe tests the spot she stands on.
    if (SOCKET* socket = SOCKET::probe(*this, direction); socket && socket->plant_matches(this)) {
        // Grabbing stays off from here until set_planted turns it on again.
        can_get_grabbed = false;
        socket->add_plant(this);
    }
}

void BeeQueen::get_grabbed(engine::Node* grabber) {
    set_blocking_deferred(false);
    // Only a planted queen has a socket to empty; the flag is cleared before the socket is told.
    if (is_planted) {
        is_planted = false;
        if (SOCKET* socket = _socket.get()) socket->remove_plant();
    }
    PLUG::get_grabbed(grabber);
}

void BeeQueen::self_physics_process(double delta) {
    if (!SOCKET::plug_step(*this, RAY_SIZE, delta)) set_blocking_deferred(true);
}

void BeeQueen::set_planted(SOCKET* socket) {
    PLUG::set_planted(socket);
    can_get_grabbed = true;
    set_blocking_deferred(true);
}

}  // namespace game
