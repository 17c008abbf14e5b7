#pragma once
// Feeds raw device events (keys, pad buttons and sticks, mouse buttons, wheel, motion, touches)
// into the engine's input queue, where the input map turns them into actions exactly as for a
// player, and steps the engine at a fixed 60 Hz without sleeping.
//
// The events of a call are delivered at the start of the next frame by the frame-begin hook:
// the platform's hook when the test started the platform, or the driver's own (deliver()).
#include <string>
#include <string_view>

#include "engine/core/vector2.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"

class InputDriver {
public:
    static constexpr double FRAME = 1.0 / 60.0;

    explicit InputDriver(engine::Engine& eng) : eng_(eng) {}

    // Installs the delivery of queued events at each frame start (only for tests that did not
    // start the platform, which has its own).
    void deliver() {
        engine::SceneTree* tree = &eng_.tree();
        eng_.add_frame_begin_hook([tree] {
            engine::Input& in = engine::Input::get();
            in.begin_frame();
            for (const engine::InputEventPtr& e : in.flush_events()) {
                in.update_from_event(*e);
                tree->input_event(*e, e->is_key_event());
            }
        });
        eng_.add_physics_tick_begin_hook([] { engine::Input::get().begin_physics_tick(); });
        eng_.add_process_begin_hook([] { engine::Input::get().begin_process(); });
    }

    // --- time
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng_.step(FRAME);
    }
    void step_seconds(double seconds) { step(int(seconds * 60.0 + 0.5)); }
    template <class F>
    bool step_until(F done, int limit = 60 * 60) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    // --- raw events
    void key(engine::Key k, bool pressed) {
        auto e = engine::InputEventKey::make(k, pressed);
        e->physical_keycode = k;
        push(e);
    }
    void pad_button(int button, bool pressed, int device = 0) {
        auto e = engine::InputEventJoypadButton::make(device, button, pressed);
        e->pressure = pressed ? 1.0 : 0.0;
        push(e);
    }
    void pad_axis(int axis, double value, int device = 0) {
        push(engine::InputEventJoypadMotion::make(device, axis, value));
    }
    void mouse_button(int button, bool pressed, engine::Vector2 position) {
        auto e = engine::InputEventMouseButton::make(button, pressed, position);
        push(e);
    }
    void mouse_motion(engine::Vector2 position, engine::Vector2 relative = {}) {
        auto e = std::make_shared<engine::InputEventMouseMotion>();
        e->position = position;
        e->global_position = position;
        e->relative = relative;
        push(e);
    }
    void wheel(bool down, engine::Vector2 position = {}) {
        const int b = down ? engine::MouseButton::WHEEL_DOWN : engine::MouseButton::WHEEL_UP;
        mouse_button(b, true, position);
        mouse_button(b, false, position);
    }
    void touch(int index, engine::Vector2 position, bool pressed) {
        auto e = std::make_shared<engine::InputEventScreenTouch>();
        e->index = index;
        e->position = position;
        e->pressed = pressed;
        push(e);
    }
    void drag(int index, engine::Vector2 position, engine::Vector2 relative) {
        auto e = std::make_shared<engine::InputEventScreenDrag>();
        e->index = index;
        e->position = position;
        e->relative = relative;
        push(e);
    }

    // --- composites: a press and a release one frame apart, each delivered
    void tap_key(engine::Key k) {
        key(k, true);
        step();
        key(k, false);
        step();
    }
    void tap_pad(int button, int device = 0) {
        pad_button(button, true, device);
        step();
        pad_button(button, false, device);
        step();
    }
    void click(engine::Vector2 position, int button = engine::MouseButton::LEFT) {
        mouse_motion(position);
        step();
        mouse_button(button, true, position);
        step();
        mouse_button(button, false, position);
        step();
    }

    // The first key the input map binds to `action` (the player's keyboard key for it).
    static engine::Key key_of(std::string_view action) {
        for (const engine::InputEventPtr& e : engine::InputMap::get().get_action_list(action))
            if (const auto* k = e->as<engine::InputEventKey>()) return k->keycode;
        return engine::Key::NONE;
    }
    void action_key(std::string_view action, bool pressed) { key(key_of(action), pressed); }
    void tap_action(std::string_view action) { tap_key(key_of(action)); }

private:
    void push(engine::InputEventPtr e) { engine::Input::get().parse_input_event(std::move(e)); }
    engine::Engine& eng_;
};
