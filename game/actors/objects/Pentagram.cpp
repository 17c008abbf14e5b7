#include "game/actors/objects/Pentagram.hpp"

#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/SOCKET.hpp"

namespace game {

VREGISTER(Pentagram)

void Pentagram::bind(engine::ClassBuilder<Pentagram>& b) {
    b.field("is_planted", &Pentagram::is_planted);
    b.method("set_planted", &Pentagram::set_planted_bound);
}

void Pentagram::self_ready() {
    type = PENTAGRAM;
}

void Pentagram::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    set_physics_process(true);
}

void Pentagram::get_dropped(engine::Vector2 new_direction) {
    GRABBABLE::get_dropped(new_direction);
    set_physics_process(true);
}

void Pentagram::self_physics_process(double delta) { SOCKET::plug_step(*this, RAY_SIZE, delta); }

void Pentagram::set_planted_bound(engine::Node* socket) { set_planted(dynamic_cast<SOCKET*>(socket)); }

void Pentagram::set_planted(SOCKET* socket) {
    state = IDLE;
    is_planted = true;
    _socket = socket;
    if (socket) socket->highlight(false);
    if (auto* anim = get_node_as<engine::AnimationPlayer>(ANIM); anim && anim->has_animation("plant"))
        anim->play("plant");
    set_draw_behind_parent(true);
}

}  // namespace game
