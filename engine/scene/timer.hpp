#pragma once
#include "engine/scene/node.hpp"

namespace engine {

// Emits "timeout" after wait_time seconds of scaled game time (of wall time with
// ignore_time_scale, for what runs with the music or the player's real holding); repeats
// unless one_shot.
// Fires at most once per frame and carries the overshoot into the next period, so a period
// shorter than a frame fires once per frame.
class Timer : public Node {
    VCLASS(Timer, Node)
public:
    enum class ProcessMode { PHYSICS = 0, IDLE = 1 };

    Timer();
    static void bind(ClassBuilder<Timer>& b);

    void start(double time = -1);
    void stop();
    bool is_stopped() const { return stopped_; }
    double get_time_left() const { return stopped_ ? 0.0 : time_left_; }
    double get_wait_time() const { return wait_time_; }
    void set_wait_time(double t);
    bool is_one_shot() const { return one_shot_; }
    void set_one_shot(bool v) { one_shot_ = v; }
    bool has_autostart() const { return autostart_; }
    void set_autostart(bool v) { autostart_ = v; }
    // A paused timer keeps its time left.
    void set_paused(bool v) {
        paused_ = v;
        sync_needed();
    }
    bool is_paused() const { return paused_; }
    ProcessMode get_timer_process_mode() const { return mode_; }
    void set_timer_process_mode(ProcessMode m) {
        mode_ = m;
        sync_needed();
    }
    bool is_ignoring_time_scale() const { return ignore_time_scale_; }
    void set_ignore_time_scale(bool v) { ignore_time_scale_ = v; }

    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;

private:
    void sync_needed();
    void tick(double delta);
    double wait_time_ = 1.0;
    double time_left_ = 0.0;
    bool one_shot_ = false;
    bool autostart_ = false;
    bool stopped_ = true;
    bool paused_ = false;
    bool ignore_time_scale_ = false;
    ProcessMode mode_ = ProcessMode::IDLE;
};

}  // namespace engine
