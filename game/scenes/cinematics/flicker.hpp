#pragma once
#include "engine/gui/touch_screen_button.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A touch prompt that pulses: its opacity goes to 0.3 and back to full once per
// `pulse_duration` seconds (sine-shaped both ways), and after `life_span` seconds the button
// frees itself.
class flicker : public engine::TouchScreenButton {
    VCLASS(flicker, engine::TouchScreenButton)
public:
    static constexpr double LOW_OPACITY = 0.3;

    flicker();
    static void bind(engine::ClassBuilder<flicker>& b);
    void _ready() override;

    double pulse_duration = 2.0;
    double life_span = 5.0;

private:
    engine::Task<void> pulse();
    engine::Task<void> live();
};

}  // namespace game
