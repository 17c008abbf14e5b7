/*
 * Counts time_left_ down by the frame's delta and emits TIMEOUT when it runs out. Both process
 * callbacks feed tick, which acts while the timer is neither stopped nor paused. A change to the
 * stopped or paused state, or to the mode, has to be followed by sync_needed, or the node would
 * stay registered for the wrong pass.
 */
#include "engine/scene/timer.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/signal_names.hpp"

namespace engine {

VREGISTER(Timer)

void Timer::bind(ClassBuilder<Timer>& b) {
    b.property("wait_time", &Timer::get_wait_time, &Timer::set_wait_time);
    b.property("one_shot", &Timer::is_one_shot, &Timer::set_one_shot);
    b.property("autostart", &Timer::has_autostart, &Timer::set_autostart);
    b.property("paused", &Timer::is_paused, &Timer::set_paused);
    b.property("process_mode", &Timer::get_timer_process_mode, &Timer::set_timer_process_mode);
    b.property("ignore_time_scale", &Timer::is_ignoring_time_scale, &Timer::set_ignore_time_scale);
    b.method("start", &Timer::start, {-1.0});
    b.method("stop", &Timer::stop);
    b.method("is_stopped", &Timer::is_stopped);
    b.method("get_time_left", &Timer::get_time_left);
    b.signal(scene::signals::TIMEOUT);
}

Timer::Timer() {
    set_name("Timer");
    sync_needed();
}

void Timer::sync_needed() {
    // Only a running timer takes part in a pass, in the one its mode names.
    const bool running = !stopped_ && !paused_;
    set_process_needed(running && mode_ == ProcessMode::IDLE);
    set_physics_process_needed(running && mode_ == ProcessMode::PHYSICS);
}

// Takes effect from the next period: a countdown already running keeps its time_left_.
void Timer::set_wait_time(double t) {
    if (t <= 0) {
        log::error("Timer " + get_name() + ": wait_time must be above 0, got " + std::to_string(t));
        return;
    }
    wait_time_ = t;
}

void Timer::start(double time) {
    // A positive time also becomes the wait time of later periods; the default -1 keeps the
    // current one. A paused timer stays paused.
    if (time > 0) set_wait_time(time);
    time_left_ = wait_time_;
    stopped_ = false;
    sync_needed();
}

void Timer::stop() {
    stopped_ = true;
    time_left_ = 0;
    sync_needed();
}

void Timer::_ready() {
    if (autostart_) start();
}

void Timer::_process(double delta) {
    if (mode_ == ProcessMode::IDLE) tick(ignore_time_scale_ ? Engine::unscaled_delta(delta, false) : delta);
}

void Timer::_physics_process(double delta) {
    if (mode_ == ProcessMode::PHYSICS) tick(ignore_time_scale_ ? Engine::unscaled_delta(delta, true) : delta);
}

void Timer::tick(double delta) {
    if (stopped_ || paused_) return;
    time_left_ -= delta;
    if (time_left_ > 1e-9) return;
    if (one_shot_) {
        // The state is settled before the signal goes out, so a handler that calls start() is not
        // overruled afterwards.
        stopped_ = true;
        time_left_ = 0;
        sync_needed();
    } else {
        // Carry the overshoot, but fire at most once this frame.
        time_left_ += wait_time_;
        // With wait_time 1, a remainder of -0.006 becomes 0.994. A 2.5 s frame from 1 leaves -1.5,
        // then -0.5, which is raised to 1e-9: the next tick fires again and the rest of the lag is
        // dropped.
        if (time_left_ <= 0) time_left_ = 1e-9;
    }
    emit_signal(scene::signals::TIMEOUT);
}

}  // namespace engine
