/*
 * Pulses the node's opacity for a limited time and then frees it. _ready starts two independent
 * coroutines: pulse() fades down and up without end, and live() ends both by queueing the node for
 * deletion.
 */
#include "game/scenes/cinematics/flicker.hpp"

#include "engine/scene/tween.hpp"

namespace game {

VREGISTER(flicker)

void flicker::bind(engine::ClassBuilder<flicker>& b) {
    b.field("pulse_duration", &flicker::pulse_duration);
    b.field("life_span", &flicker::life_span);
}

flicker::flicker() { set_name("flicker"); }

void flicker::_ready() {
    start(pulse());
    start(live());
}

engine::Task<void> flicker::pulse() {
    auto* tween = add_new<engine::Tween>("PulseTween");
    engine::Color c = get_modulate();
    c.a = 1.0;
    set_modulate(c);
    const double half = pulse_duration / 2;
    // A zero or negative duration leaves the node steadily opaque instead of looping on empty
    // fades; live() still removes it.
    if (half <= 0) co_return;
    for (;;) {
        for (double to : {LOW_OPACITY, 1.0}) {
            // Only the alpha differs from the current colour, so the tint is kept. With a
            // pulse_duration of 1.0 each of the two fades takes 0.5 s.
            engine::Color target = get_modulate();
            target.a = to;
            const uint64_t id = tween->follow_current(this, "modulate", target, half, engine::Trans::SINE, engine::Ease::IN_OUT);
            tween->start();
            co_await tween->wait_for(id);
        }
    }
}

engine::Task<void> flicker::live() {
    co_await engine::wait_seconds(life_span);
    queue_free();
}

}  // namespace game
