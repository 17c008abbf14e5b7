/*
 * Drives a SceneTree frame by frame, turning uneven wall time into fixed physics ticks followed by
 * one process frame. run() measures the time and calls step(), which calls the registered hooks
 * around the tree's own work. The current engine is kept in one file-level pointer, which the
 * static functions read.
 */
#include "engine/scene/engine.hpp"

#include <chrono>
#include <thread>

#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"

namespace engine {

namespace {
Engine* g_engine = nullptr;
}

void register_scene_types() {
    static bool done = false;
    if (done) return;
    // Guards the last two calls below; static_class_info() already registers a class once, its
    // base first.
    done = true;
    Object::static_class_info();
    Node::static_class_info();
    SceneTree::static_class_info();
    Timer::static_class_info();
    Tween::static_class_info();
    AnimationPlayer::static_class_info();
    InstancePlaceholder::static_class_info();
    Animation::register_factory();
    PackedScene::register_format();
}

Engine* Engine::try_get() { return g_engine; }

double Engine::unscaled_delta(double delta, bool physics) {
    if (!g_engine) return delta;
    return physics ? TICK : g_engine->real_delta_;
}

Engine::Engine() : previous_(g_engine) {
    register_scene_types();
    // Set before the tree is made, so try_get() answers during the tree's construction, though
    // tree() is not usable until it ends.
    g_engine = this;
    tree_ = std::make_unique<SceneTree>();
}

Engine::~Engine() {
    shutdown();
    // Freed while g_engine still points here, so code run by dying nodes can reach the engine.
    tree_.reset();
    if (g_engine == this) g_engine = previous_;
}

void Engine::shutdown() {
    if (shut_down_) return;
    // Set before the hooks run, so a hook that calls shutdown() returns at once.
    shut_down_ = true;
    for (auto it = shutdown_hooks_.rbegin(); it != shutdown_hooks_.rend(); ++it) (*it)();
}

void Engine::step(double real_delta) {
    if (real_delta < 0) real_delta = 0;
    real_delta_ = real_delta;
    for (auto& h : begin_hooks_) h();
    accumulator_ += real_delta;
    int ticks = 0;
    // A small tolerance so that exactly 1/60 s of wall time gives exactly one tick.
    while (accumulator_ + 1e-9 >= TICK && ticks < MAX_TICKS_PER_FRAME) {
        accumulator_ -= TICK;
        for (auto& h : tick_hooks_) h();
        // The scale changes the delta, not the number of ticks: at 0.5 a tick still comes every
        // 1/60 s of wall time but passes 1/120 s.
        tree_->physics_tick(TICK * time_scale_);
        ++ticks;
        ++ticks_;
    }
    // A 0.2 s frame owes 12 ticks: 8 run and the other 4 are forgotten.
    if (accumulator_ + 1e-9 >= TICK) accumulator_ = 0;  // too far behind: drop the excess
    // The tolerance above can leave the accumulator a hair below zero.
    if (accumulator_ < 0) accumulator_ = 0;
    for (auto& h : process_hooks_) h();
    tree_->process_frame(real_delta * time_scale_, real_delta);
    for (auto& h : end_hooks_) h(real_delta);
    ++frames_;
    fps_time_ += real_delta;
    ++fps_frames_;
    if (fps_time_ >= 1.0) {
        fps_ = fps_frames_ / fps_time_;
        fps_time_ = 0;
        fps_frames_ = 0;
    }
}

void Engine::step_ticks(int n) {
    for (int i = 0; i < n; ++i) step(TICK);
}

int Engine::run(uint64_t max_ticks) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const uint64_t start_ticks = ticks_;
    while (!tree_->is_quit_requested()) {
        // Checked between frames, so a slow frame can pass the limit by up to 7 ticks.
        if (max_ticks && ticks_ - start_ticks >= max_ticks) break;
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        step(dt);
        if (target_fps_ > 0) {
            // Counted from the start of the frame, so the time step() took is part of the wait.
            auto frame_end =
                now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / target_fps_));
            std::this_thread::sleep_until(frame_end);
        }
    }
    return tree_->get_exit_code();
}

}  // namespace engine
