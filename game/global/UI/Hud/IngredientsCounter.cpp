/*
 * Moves a displayed number toward a goal one step at a time, driven by a child timer. set_amount
 * stores the goal and either jumps to it or starts the timer; on_tick then takes a step, redraws
 * and restarts the timer until display_amount equals goal_amount. Because each tick reads the goal
 * anew, a call during a count merely redirects it, upward or downward.
 */
#include "game/global/UI/Hud/IngredientsCounter.hpp"

#include <cstdlib>
#include <string>

#include "engine/scene/signal_names.hpp"
#include "engine/gui/button.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"

namespace game {

VREGISTER(IngredientsCounter)

namespace {
constexpr const char* BUTTON = "Button";
constexpr const char* TIMER = "Timer";
constexpr const char* ANIMATION = "AnimationPlayer";
}  // namespace

void IngredientsCounter::bind(engine::ClassBuilder<IngredientsCounter>& b) {
    b.field("hidden", &IngredientsCounter::hidden);
    b.field("display_amount", &IngredientsCounter::display_amount);
    b.field("goal_amount", &IngredientsCounter::goal_amount);
    b.method("set_amount", &IngredientsCounter::set_amount, {false});
}

IngredientsCounter::IngredientsCounter() { set_name("Ingredients"); }

void IngredientsCounter::_ready() {
    if (auto* timer = get_node_as<engine::Timer>(TIMER))
        timer->connect(engine::scene::signals::TIMEOUT, this, &IngredientsCounter::on_tick);
    // Only a counter that hides itself takes the resting pose; another stays as its scene shows
    // it.
    if (hidden) play("rest");
    show_text();
}

// The absolute value makes counting down run at the same pace as counting up.
double IngredientsCounter::tick_interval(int gap) { return std::abs(gap) < SLOW_GAP ? SLOW_TICK : FAST_TICK; }

void IngredientsCounter::play(const char* name) {
    auto* anim = get_node_as<engine::AnimationPlayer>(ANIMATION);
    if (anim && anim->has_animation(name)) anim->play(name);
}

void IngredientsCounter::queue(const char* name) {
    auto* anim = get_node_as<engine::AnimationPlayer>(ANIMATION);
    if (!anim || !anim->has_animation(name)) return;
    // Waits behind the running animation instead of cutting it off; with nothing running it plays
    // at once.
    if (anim->is_playing()) {
        anim->queue(name);
    } else {
        anim->play(name);
    }
}

void IngredientsCounter::show_text() {
    if (auto* button = get_node_as<engine::Button>(BUTTON)) button->set_text(std::to_string(display_amount));
}

void IngredientsCounter::set_amount(int new_amount, bool immediately) {
    goal_amount = new_amount;
    auto* timer = get_node_as<engine::Timer>(TIMER);
    // Without a timer no tick would ever come, so the number jumps in that case too. A count in
    // progress is stopped first.
    if (immediately || !timer) {
        if (timer) timer->stop();
        display_amount = new_amount;
        show_text();
        play("show");
        if (hidden) queue("hide");
        return;
    }
    play("count");
    // The first tick uses the interval the timer already has; on_tick chooses the later ones. If
    // the goal is already shown, that tick finds a gap of 0 and just finishes.
    timer->start();
}

void IngredientsCounter::on_tick() {
    auto* timer = get_node_as<engine::Timer>(TIMER);
    const int gap = goal_amount - display_amount;
    // Taken from the gap before the step: going from 5 to 25 the gap is 20, so 6 appears and the
    // next tick follows after 0.01 s; then the gap is 19, 7 appears and the wait is 0.1 s.
    const double next = tick_interval(gap);
    if (gap > 0) ++display_amount;
    if (gap < 0) --display_amount;
    show_text();
    if (display_amount == goal_amount) {
        if (timer) timer->stop();
        if (hidden) queue("hide");
        return;
    }
    if (timer) timer->start(next);
}

}  // namespace game
