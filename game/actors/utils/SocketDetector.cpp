/*
 * Answers on demand whether a socket lies in a given direction, with one ray cast per question.
 */
#include "game/actors/utils/SocketDetector.hpp"

namespace game {

VREGISTER(SocketDetector)

void SocketDetector::bind(engine::ClassBuilder<SocketDetector>& b) {
    b.field("length", &SocketDetector::length);
    b.method("check_socket", &SocketDetector::check_socket);
}

SocketDetector::SocketDetector() {
    set_name("SocketDetector");
    set_collide_with_areas(true);
}

engine::Node* SocketDetector::check_socket(engine::Vector2 direction) {
    set_cast_to(direction.normalized() * length);
    // Without the forced update is_colliding() would still answer for the ray's previous
    // direction.
    force_raycast_update();
    if (!is_colliding()) return nullptr;
    auto* node = dynamic_cast<engine::Node*>(get_collider());
    return node && node->is_class(SOCKET_CLASS) ? node : nullptr;
}

}  // namespace game
