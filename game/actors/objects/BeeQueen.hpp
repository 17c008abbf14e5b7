#pragma once
#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class SOCKET;

// A bee queen (scene actors/objects/BeeQueen), the heavy plug of the bee sockets. One placed on
// a socket in a room is planted one frame after it is ready; taking it out empties the socket.
class BeeQueen : public GRABBABLE {
    VCLASS(BeeQueen, GRABBABLE)
public:
    static void bind(engine::ClassBuilder<BeeQueen>& b);
    // Heavy, not packable, type BEE, eyes hidden; one idle frame later it probes its own spot.
    void self_ready() override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_direction = {}) override;
    void self_physics_process(double delta) override;
    // Grabbable again and blocking, once in its socket.
    void set_planted(SOCKET* socket);

    bool is_planted = false;
    engine::Handle<SOCKET> _socket;

private:
    engine::Task<void> plant_in_place();
    void set_blocking(bool on);
    void set_planted_bound(engine::Node* socket);
};

}  // namespace game
