/*
 * Decides by name whether a connected joypad is a real gamepad, and hides the layer's touch
 * controls while there is one. The listener helpers here are shared with TouchContainer: the
 * caller owns the id, registers on entering the tree and removes it on leaving.
 */
#include "game/global/UI/TouchControlsLayer.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/gui/control.hpp"
#include "engine/gui/touch_screen_button.hpp"
#include "engine/input/input.hpp"

namespace game {

VREGISTER(TouchControlsLayer)

namespace {
constexpr std::array<std::string_view, 4> GAMEPAD_WORDS = {"xbox", "playstation", "controller", "gamepad"};
constexpr std::array<std::string_view, 3> PHANTOM_WORDS = {"virtual", "mouse", "accelerometer"};
}  // namespace

// Compares in lower case and lets a phantom word win: "USB Gamepad" counts, "Virtual Gamepad" does
// not, and "USB Joystick" fails for lack of a gamepad word.
bool is_real_gamepad(std::string_view joypad_name) {
    std::string name(joypad_name);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto holds = [&](const auto& words) {
        return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return name.find(w) != std::string::npos; });
    };
    return holds(GAMEPAD_WORDS) && !holds(PHANTOM_WORDS);
}

bool real_gamepad_connected() {
    engine::Input& input = engine::Input::get();
    for (int device : input.get_connected_joypads())
        if (is_real_gamepad(input.get_joy_name(device))) return true;
    return false;
}

// An id below 0 means not listening, so a repeated call does not register twice. The callback must
// stay valid until stop_listening_to_joypads is called.
void listen_to_joypads(int& listener, std::function<void()> on_change) {
    if (listener < 0)
        listener = engine::Input::get().add_joy_connection_listener([on_change](int, bool) { on_change(); });
}

void stop_listening_to_joypads(int& listener) {
    if (listener >= 0) engine::Input::get().remove_joy_connection_listener(listener);
    listener = -1;
}

void TouchControlsLayer::bind(engine::ClassBuilder<TouchControlsLayer>& b) {
    b.method("check", &TouchControlsLayer::check);
}

TouchControlsLayer::TouchControlsLayer() { set_name("TouchControls"); }

void TouchControlsLayer::_enter_tree() {
    listen_to_joypads(listener_, [this] { check(); });
    check();
}

void TouchControlsLayer::_exit_tree() { stop_listening_to_joypads(listener_); }

// Sets the direct children and not the layer itself. Touch buttons are tested apart from GUI
// controls, and children of other kinds keep their visibility.
void TouchControlsLayer::check() {
    const bool shown = !real_gamepad_connected();
    for (int i = 0; i < get_child_count(); ++i) {
        engine::Node* child = get_child(i);
        if (auto* control = dynamic_cast<engine::Control*>(child)) {
            control->set_visible(shown);
        } else if (auto* button = dynamic_cast<engine::TouchScreenButton*>(child)) {
            button->set_visible(shown);
        }
    }
}

}  // namespace game
