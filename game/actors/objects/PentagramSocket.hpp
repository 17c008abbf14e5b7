#pragma once
#include "game/actors/objects/SOCKET.hpp"

namespace game {

// The socket of the pentagram: every planting starts the wisp king's fight. Its cover shows
// once the wisp king is beaten.
class PentagramSocket : public SOCKET {
    VCLASS(PentagramSocket, SOCKET)
public:
    static constexpr const char* EVENT = "wisp_pentagram_activated";
    static void bind(engine::ClassBuilder<PentagramSocket>& b);
    void self_ready() override;
    bool plant_matches(GRABBABLE* new_plant) const override;
    // Its own socket_planted (wired in its scene).
    void _on_PentagramSocket_socket_planted(engine::Node* socket, engine::Node* object);
};

}  // namespace game
