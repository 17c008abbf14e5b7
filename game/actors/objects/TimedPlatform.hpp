#pragma once
#include "game/actors/objects/PLATFORM.hpp"

namespace engine {
class Timer;
}

namespace game {

// A dino head on a neck that a target hit sends out: 3 s awake, out at 30 px/s, 3 s wait,
// back, then it waits for the next hit. Hits while it is on its way change nothing. The neck
// (`Platform/Body`) is aimed from the head at the anchor after every step.
//
// Children besides the base's: `Anchor` (a position marker), `Timer` (one-shot, to
// _on_Timer_timeout), `Platform/Eye`, `Platform/Dust`, `Platform/Head/Anim` ("flap"),
// `Platform/Body`, `Sound`.
class TimedPlatform : public PLATFORM {
    VCLASS(TimedPlatform, PLATFORM)
public:
    enum State { IDLE, WAKEUP, MOVE, WAIT, RETURN };
    static constexpr double STEP_TIME = 3.0;
    static void bind(engine::ClassBuilder<TimedPlatform>& b);

    void self_ready() override;
    void activate_platform(engine::Node* caller = nullptr) override;
    void _on_Timer_timeout();
    double far_limit() const override { return length * 10.0 - 20; }

    State state = IDLE;
    engine::Vector2 anker_point;

protected:
    int _get_direction_mod(double d) override;
    void _on_halt() override;
    void _move_platform(double d = 0) override;

private:
    void aim_body();
    void land(engine::Vector2 dust_at);
    bool has_anchor_ = false;
    int64_t get_state() const { return state; }
    void set_state(int64_t s) { state = State(s); }
};

}  // namespace game
