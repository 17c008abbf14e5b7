#pragma once
#include "game/actors/objects/PLATFORM.hpp"

namespace engine {
class Timer;
}

namespace game {

// A platform that travels out and back for ever: 1 s awake, out at 30 px/s, 1 s wait, back,
// and again at once. Room scripts park it with deactivate_platform(). Off screen it moves
// silently (no eye, dust, sound or shake).
//
// Children besides the base's: `Timer` (one-shot; connected to _on_Timer_timeout),
// `Platform/Eye`, `Platform/Dust`, `Sound`, `VisibilityNotifier2D` (its screen signals to the
// two handlers).
class CyclingPlatform : public PLATFORM {
    VCLASS(CyclingPlatform, PLATFORM)
public:
    enum State { IDLE, WAKEUP, MOVE, WAIT, RETURN };
    static constexpr double STEP_TIME = 1.0;
    static void bind(engine::ClassBuilder<CyclingPlatform>& b);

    void self_ready() override;
    void activate_platform(engine::Node* caller = nullptr) override;
    void deactivate_platform();
    void _on_Timer_timeout();
    void _on_VisibilityNotifier2D_screen_entered() { is_visible = true; }
    void _on_VisibilityNotifier2D_screen_exited() { is_visible = false; }

    State state = IDLE;
    bool _is_active = true;
    bool is_visible = false;

protected:
    int _get_direction_mod(double d) override;
    void _on_halt() override;

private:
    engine::Timer* Timer() const;
    // The eye: shut, open looking at `dir` (zero: its centre).
    void eye(bool open, engine::Vector2 dir = {});
    void land(engine::Vector2 dust_at);
    int64_t get_state() const { return state; }
    void set_state(int64_t s) { state = State(s); }
};

// The eye and dust of a platform's carrier, shared by the platform kinds.
namespace platform_parts {
// `Platform/Eye`: frame 0 shut, 1 open; looking shifts it 1 px toward `dir`.
void eye(engine::Node& platform, bool open, engine::Vector2 dir = {});
// `Platform/Dust` at `at`, turned to `angle`, played.
void dust(engine::Node& platform, engine::Vector2 at, double angle);
}  // namespace platform_parts

}  // namespace game
