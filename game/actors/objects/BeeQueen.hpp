#pragma once
#include "engine/scene/task.hpp"
#include "game/actors/objects/PLUG.hpp"

namespace game {

// A bee queen (scene actors/objects/BeeQueen), the heavy plug of the bee sockets. One placed on
// a socket in a room is planted one frame after it is ready; taking it out empties the socket.
class BeeQueen : public PLUG {
    VCLASS(BeeQueen, PLUG)
public:
    // Heavy, not packable, type BEE, eyes hidden; one idle frame later it probes its own spot.
    void self_ready() override;
    // Not blocking while carried; taken out of its socket, empties it.
    void get_grabbed(engine::Node* grabber = nullptr) override;
    // Blocking again once its tick goes off.
    void self_physics_process(double delta) override;
    // Grabbable again and blocking, once in its socket.
    void set_planted(SOCKET* socket) override;

private:
    engine::Task<void> plant_in_place();
};

}  // namespace game
