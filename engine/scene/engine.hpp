#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/scene_tree.hpp"

namespace engine {

// The main loop: a fixed physics tick of 1/60 s with an accumulator (at most 8 ticks per
// frame, excess time dropped), then one process frame, then drawing.
//
// Per frame: frame-begin hooks (device events, input dispatch); the physics ticks; the
// process frame; frame-end hooks (audio notifications, drawing, capture).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // The running engine (null before one is made).
    static Engine* try_get();

    SceneTree& tree() { return *tree_; }

    // One frame of `real_delta` seconds of wall time. Tests and the headless runner call it
    // directly, with no sleeping.
    void step(double real_delta);
    // n frames of exactly one physics tick each.
    void step_ticks(int n);
    // Runs with the wall clock until the tree asks to quit or `max_ticks` physics ticks ran
    // (0: no limit). Returns the exit code.
    int run(uint64_t max_ticks = 0);

    // Scales game time: process and physics deltas, timers, tweens, animations, timed waits.
    void set_time_scale(double s) { time_scale_ = s < 0 ? 0 : s; }
    double get_time_scale() const { return time_scale_; }
    static constexpr int PHYSICS_TICKS_PER_SECOND = 60;
    static constexpr int MAX_TICKS_PER_FRAME = 8;
    static constexpr double TICK = 1.0 / PHYSICS_TICKS_PER_SECOND;

    uint64_t get_frames_drawn() const { return frames_; }
    uint64_t get_physics_ticks() const { return ticks_; }
    // Frames per second over the last second of wall time.
    double get_frames_per_second() const { return fps_; }
    // 0: unlimited. Only the wall-clock run() sleeps for it.
    void set_target_fps(int fps) { target_fps_ = fps; }
    int get_target_fps() const { return target_fps_; }
    // Unscaled seconds of the last frame.
    double get_real_delta() const { return real_delta_; }
    // What a node that ignores the time scale counts in place of the scaled `delta` it was
    // given: the frame's wall time, or one whole tick in the physics step. Without a running
    // engine (a tree stepped by hand) the delta as given.
    static double unscaled_delta(double delta, bool physics);

    void add_frame_begin_hook(std::function<void()> hook) { begin_hooks_.push_back(std::move(hook)); }
    // Run before each physics tick's callbacks, and before the process frame's callbacks
    // (the input state marks which step is current through these).
    void add_physics_tick_begin_hook(std::function<void()> hook) { tick_hooks_.push_back(std::move(hook)); }
    void add_process_begin_hook(std::function<void()> hook) { process_hooks_.push_back(std::move(hook)); }
    void add_frame_end_hook(std::function<void(double)> hook) { end_hooks_.push_back(std::move(hook)); }
    // Run in reverse order of registration when the engine goes away, before the tree is freed.
    void add_shutdown_hook(std::function<void()> hook) { shutdown_hooks_.push_back(std::move(hook)); }
    void shutdown();

private:
    std::unique_ptr<SceneTree> tree_;
    std::vector<std::function<void()>> begin_hooks_;
    std::vector<std::function<void()>> tick_hooks_;
    std::vector<std::function<void()>> process_hooks_;
    std::vector<std::function<void(double)>> end_hooks_;
    std::vector<std::function<void()>> shutdown_hooks_;
    double time_scale_ = 1.0;
    double accumulator_ = 0;
    double real_delta_ = 0;
    uint64_t frames_ = 0, ticks_ = 0;
    double fps_ = 0, fps_time_ = 0;
    int fps_frames_ = 0;
    int target_fps_ = 0;
    bool shut_down_ = false;
    Engine* previous_ = nullptr;
};

// Registers the scene module's classes, resource kinds and file formats. Idempotent.
void register_scene_types();

}  // namespace engine
