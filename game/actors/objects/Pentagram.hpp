#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class SOCKET;

// The pentagram (scene actors/objects/Pentagram), the plug of the wisp pentagram socket.
class Pentagram : public GRABBABLE {
    VCLASS(Pentagram, GRABBABLE)
public:
    static void bind(engine::ClassBuilder<Pentagram>& b);
    void self_ready() override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_direction = {}) override;
    void self_physics_process(double delta) override;
    // Stays ungrabbable, drawn behind its parent.
    void set_planted(SOCKET* socket);

    bool is_planted = false;
    engine::Handle<SOCKET> _socket;

private:
    void set_planted_bound(engine::Node* socket);
};

}  // namespace game
