#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class SOCKET;

// Base of the carried objects that are planted into a socket of their type (the components,
// the pentagram, the bee queen, the upgrade component). Once grabbed or dropped it ticks the
// socket step every plug shares; the socket tells it when it sits in it (set_planted).
class PLUG : public GRABBABLE {
    VCLASS(PLUG, GRABBABLE)
public:
    static void bind(engine::ClassBuilder<PLUG>& b);
    // The base grab, then the per-tick step.
    void get_grabbed(engine::Node* grabber = nullptr) override;
    // The base drop, then the per-tick step.
    void get_dropped(engine::Vector2 new_direction = {}) override;
    // Dropped: plants itself in a matching socket ahead, else bounces (and stays put in that
    // tick) or slides on. Carried: lights up a socket of its type ahead.
    void self_physics_process(double delta) override;
    // Called by the socket once the plug sits in it: idle, planted, the socket's light off and
    // "plant" played. A kind that does more calls this first.
    virtual void set_planted(SOCKET* socket);

    bool is_planted = false;
    engine::Handle<SOCKET> _socket;

private:
    void set_planted_bound(engine::Node* socket);
};

}  // namespace game
