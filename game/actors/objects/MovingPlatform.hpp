#pragma once
#include "game/actors/objects/PLATFORM.hpp"

namespace game {
class BeeReceiver;

// A platform that moves out while both of its bee receivers are powered and, once both are
// dark, returns to its start after a second's delay. With one powered it stands. It starts
// ticking when it first comes on screen and never stops. Its eyes show while it moves.
//
// Children besides the base's: `Platform/PowerReceiver0`, `Platform/PowerReceiver1`
// (receivers 1 px either side along the track), `Platform/Eyes`, `Platform/BeeSocket` (kept only with
// `has_socket`), `VisibilityNotifier2D` (screen_entered to the handler).
class MovingPlatform : public PLATFORM {
    VCLASS(MovingPlatform, PLATFORM)
public:
    static constexpr double RETURN_DELAY = 1.0;
    static void bind(engine::ClassBuilder<MovingPlatform>& b);

    void self_ready() override;
    void _physics_process(double delta) override;
    void _on_VisibilityNotifier2D_screen_entered() { set_physics_process(true); }
    double far_limit() const override { return length * 10.0 - 20; }

    bool has_socket = false;
    double return_delay_counter = RETURN_DELAY;

protected:
    int _get_direction_mod(double d) override;

private:
    BeeReceiver* Receiver(int i) const;
    double delta_ = 0;
};

}  // namespace game
