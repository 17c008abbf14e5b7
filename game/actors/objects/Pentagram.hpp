#pragma once
#include "game/actors/objects/PLUG.hpp"

namespace game {

// The pentagram (scene actors/objects/Pentagram), the plug of the wisp pentagram socket.
class Pentagram : public PLUG {
    VCLASS(Pentagram, PLUG)
public:
    void self_ready() override;
    // Stays ungrabbable, drawn behind its parent.
    void set_planted(SOCKET* socket) override;
};

}  // namespace game
