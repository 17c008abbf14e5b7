#pragma once
#include "engine/physics/ray_cast_2d.hpp"

namespace game {

// The short ray with which a plug looks for a socket just ahead of it, while held (to
// highlight a matching socket) and while sliding (to plant itself). It sees areas, where the
// sockets are.
class SocketDetector : public engine::RayCast2D {
    VCLASS(SocketDetector, engine::RayCast2D)
public:
    static constexpr const char* SOCKET_CLASS = "SOCKET";

    SocketDetector();
    static void bind(engine::ClassBuilder<SocketDetector>& b);
    // Points the ray along `direction` (normalised) times `length`, casts it at once and
    // returns what it touches when that is a SOCKET; null for anything else or nothing.
    engine::Node* check_socket(engine::Vector2 direction);

    // Exported: the ray's length in px.
    double length = 12;
};

}  // namespace game
