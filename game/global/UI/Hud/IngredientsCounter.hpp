#pragma once
#include "engine/gui/control.hpp"

namespace game {

// The ingredients counter (node Ingredients of the HUD; the shop has one of its own): a button
// whose text is the number shown, counting one step per tick of its Timer toward the goal,
// fast (0.01 s) while the gap is 20 or more, slow (0.1 s) for the last 19. A timer fires at
// most once per frame, so the fast count runs one step per frame. With `hidden` the counter
// hides itself after each change.
class IngredientsCounter : public engine::Control {
    VCLASS(IngredientsCounter, engine::Control)
public:
    static constexpr double FAST_TICK = 0.01;
    static constexpr double SLOW_TICK = 0.1;
    static constexpr int SLOW_GAP = 20;

    IngredientsCounter();
    static void bind(engine::ClassBuilder<IngredientsCounter>& b);
    void _ready() override;

    void set_amount(int new_amount, bool immediately = false);
    // The interval before the next tick for a gap between shown number and goal.
    static double tick_interval(int gap);

    bool hidden = true;
    int display_amount = 0;
    int goal_amount = 0;

private:
    void on_tick();
    void show_text();
    void play(const char* name);
    void queue(const char* name);
};

}  // namespace game
