/*
 * Fills a meter while it is polled and drains it once the polls stop. Each call of
 * is_skip_active() switches _process() off, restarts the idle wait and adds the frame's real time;
 * the idle timeout switches _process() on, which drains to zero and hides the meter. Filling and
 * draining thus never run together. A full meter answers true once, resets the count and has the
 * input manager swallow the coming release until it arrives or the block timer ends it.
 */
#include "game/actors/utils/SkipIndicator.hpp"

#include "engine/scene/signal_names.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "game/global/InputManager.hpp"

namespace game {

VREGISTER(SkipIndicator)

namespace {
constexpr const char* ACTION_CANCEL = "ui_cancel";
}

void SkipIndicator::bind(engine::ClassBuilder<SkipIndicator>& b) {
    b.property("progress", &SkipIndicator::get_progress, &SkipIndicator::_change_progress);
    b.method("is_skip_active", &SkipIndicator::is_skip_active);
    b.method("_change_progress", &SkipIndicator::_change_progress);
}

SkipIndicator::SkipIndicator() { set_name("SkipIndicator"); }

void SkipIndicator::_ready() {
    set_process(false);
    // Zero alpha also serves as the sign that the meter is hidden: is_skip_active() plays "show"
    // only when it finds exactly 0.
    set_modulate(engine::Color(1, 1, 1, 0));
    for (const char* name : {IDLE_TIMER, BLOCK_INPUT_TIMER})
        if (auto* t = get_node_as<engine::Timer>(name)) {
            // Real time, like the meter.
            t->set_ignore_time_scale(true);
            t->set_one_shot(true);
        }
    if (auto* t = get_node_as<engine::Timer>(IDLE_TIMER))
        t->connect(engine::scene::signals::TIMEOUT, this, &SkipIndicator::on_idle_timeout);
    if (auto* t = get_node_as<engine::Timer>(BLOCK_INPUT_TIMER))
        t->connect(engine::scene::signals::TIMEOUT, this, &SkipIndicator::on_block_timeout);
}

double SkipIndicator::real_delta() const { return engine::Engine::unscaled_delta(get_process_delta_time(), false); }

void SkipIndicator::play(const char* name) {
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation(name)) anim->play(name);
}

void SkipIndicator::_change_progress(double value) {
    // The count is kept apart from the displayed value, which lets is_skip_active() zero it while
    // the bar still shows full.
    progress_ = value;
    set_value(value);
}

bool SkipIndicator::is_skip_active() {
    if (get_modulate().a == 0) play("show");
    if (auto* t = get_node_as<engine::Timer>(IDLE_TIMER)) t->start();
    set_process(false);
    // At 60 frames per second each poll adds about 1.67: the 59th reaches 98.3 and answers false,
    // the 60th reaches 100 and answers true.
    _change_progress(progress_ + real_delta() * PROGRESS_SPEED);
    if (progress_ < SKIP_AT) return false;
    // The meter fades out full: only the count goes back.
    progress_ = 0;
    // Left running, the timer would start the drain after the skip and play "hide" a second time.
    if (auto* t = get_node_as<engine::Timer>(IDLE_TIMER)) t->stop();
    play("hide");
    // The held button's release goes to nobody: the input manager sees it before any node.
    if (InputManager* input = InputManager::try_get()) input->swallow_next_release(ACTION_CANCEL);
    if (auto* t = get_node_as<engine::Timer>(BLOCK_INPUT_TIMER)) t->start();
    return true;
}

void SkipIndicator::on_idle_timeout() { set_process(true); }

void SkipIndicator::_process(double) {
    const double next = progress_ - real_delta() * PROGRESS_SPEED;
    // The last step would go below zero, so it is replaced by an exact 0: with 1 left and a step
    // of 1.67 the drain ends here.
    if (next > 0) {
        _change_progress(next);
        return;
    }
    set_process(false);
    _change_progress(0);
    play("hide");
}

bool SkipIndicator::is_swallowing() const {
    const InputManager* input = InputManager::try_get();
    return input && input->is_swallowing_release();
}

void SkipIndicator::stop_swallowing() {
    if (InputManager* input = InputManager::try_get()) input->swallow_next_release("");
}

}  // namespace game
