/*
 * Turns physics processing on whenever the plug is grabbed or dropped, so that the shared socket
 * step runs, and records the socket once it is planted.
 */
#include "game/actors/objects/PLUG.hpp"

#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/SOCKET.hpp"

namespace game {

VREGISTER(PLUG)

void PLUG::bind(engine::ClassBuilder<PLUG>& b) {
    b.field("is_planted", &PLUG::is_planted);
    b.method("set_planted", &PLUG::set_planted_bound);
}

void PLUG::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    set_physics_process(true);
}

void PLUG::get_dropped(engine::Vector2 new_direction) {
    GRABBABLE::get_dropped(new_direction);
    set_physics_process(true);
}

void PLUG::self_physics_process(double delta) { SOCKET::plug_step(*this, RAY_SIZE, delta); }

// A node that is not a SOCKET becomes null here; the plug still counts as planted, with no light
// to put out.
void PLUG::set_planted_bound(engine::Node* socket) { set_planted(dynamic_cast<SOCKET*>(socket)); }

void PLUG::set_planted(SOCKET* socket) {
    state = IDLE;
    is_planted = true;
    _socket = socket;
    if (socket) socket->highlight(false);
    if (auto* anim = get_node_as<engine::AnimationPlayer>(ANIM); anim && anim->has_animation("plant"))
        anim->play("plant");
}

}  // namespace game
