// Cost of the per-event input work against the game's full action map: the polling update
// the tree runs for every dispatched event, an action test as handlers make it, and the
// per-frame queue flush with injected action pairs.
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// The map the game builds on top of the project set: every configurable binding for
// keyboard, pad 0 and mouse, plus the fixed interface keys.
void build_game_map() {
    InputMap& m = InputMap::get();
    m.load_from_project_settings();
    for (const auto& b : InputMap::default_game_bindings()) {
        m.action_add_event(b.action, InputEventKey::from_name(b.key));
        m.action_add_event(b.action, InputEventJoypadButton::make(0, b.joy_button, true));
        if (b.mouse_button) m.action_add_event(b.action, InputEventMouseButton::make(b.mouse_button, true));
    }
    m.action_add_event("ui_accept", InputEventJoypadButton::make(0, JoyButton::BOTTOM, true));
    m.action_add_event("ui_cancel", InputEventJoypadButton::make(0, JoyButton::RIGHT, true));
}

template <class F>
double ns_per_op(int n, F&& f) {
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) f(i);
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / n;
}

volatile bool sink;

}  // namespace

int main() {
    build_game_map();
    Input& in = Input::get();
    const int N = 200000;

    std::vector<InputEventPtr> keys = {InputEventKey::make(Key::W, true), InputEventKey::make(Key::W, false)};
    double update_key = ns_per_op(N, [&](int i) { in.update_from_event(*keys[size_t(i & 1)]); });

    std::vector<InputEventPtr> axis;
    for (int i = 0; i < 16; ++i) axis.push_back(InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, (i - 8) / 8.0));
    double update_axis = ns_per_op(N, [&](int i) { in.update_from_event(*axis[size_t(i & 15)]); });

    auto press = InputEventKey::make(Key::Q, true);
    double is_action = ns_per_op(N, [&](int) { sink = press->is_action_pressed("ui_previous"); });
    double poll = ns_per_op(N, [&](int) { sink = in.is_action_just_pressed("interact"); });

    // A frame with ten device events and one injected action press.
    const int frames = 20000;
    double flush = ns_per_op(frames, [&](int) {
        for (int k = 0; k < 10; ++k) in.parse_input_event(keys[size_t(k & 1)]);
        in.parse_input_event(InputEventAction::make("ui_cancel", true));
        for (const InputEventPtr& e : in.flush_events()) in.update_from_event(*e);
    });

    std::printf("update_from_event_key_ns %.1f\n", update_key);
    std::printf("update_from_event_axis_ns %.1f\n", update_axis);
    std::printf("event_is_action_pressed_ns %.1f\n", is_action);
    std::printf("is_action_just_pressed_ns %.1f\n", poll);
    std::printf("frame_11_events_flush_and_update_us %.2f\n", flush / 1000.0);
    return 0;
}
