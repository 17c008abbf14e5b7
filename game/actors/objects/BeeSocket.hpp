#pragma once
#include "game/actors/objects/SOCKET.hpp"

namespace game {

// The socket of a bee queen; planted queens power bee gates and platforms through receivers.
class BeeSocket : public SOCKET {
    VCLASS(BeeSocket, SOCKET)
public:
    static constexpr const char* BACKGROUND = "BeeSocketBackground";
    static void bind(engine::ClassBuilder<BeeSocket>&) {}
    // In the world, its background moves to its parent at its place (one step later), so that
    // it is drawn apart from the socket.
    void self_ready() override;
    bool plant_matches(GRABBABLE* new_plant) const override;
};

}  // namespace game
