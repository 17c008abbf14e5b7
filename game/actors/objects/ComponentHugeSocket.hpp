#pragma once
#include "game/actors/objects/ComponentSocket.hpp"

namespace game {

// A socket of the construct for one huge component; it never goes away.
class ComponentHugeSocket : public ComponentSocket {
    VCLASS(ComponentHugeSocket, ComponentSocket)
public:
    static void bind(engine::ClassBuilder<ComponentHugeSocket>&) {}
    // Type COMPONENTHUGE; frame 0 for FIRE, 2 otherwise.
    void self_ready() override;
};

}  // namespace game
