#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/vector2.hpp"
#include "engine/input/key.hpp"

// Input events: what the device layer produces, what the scene tree dispatches and what the
// input map stores as bindings. The small event kinds share this header on purpose: every
// user needs all of them, and each is a handful of fields.
namespace engine {

class InputEvent;
using InputEventPtr = std::shared_ptr<InputEvent>;

enum class InputEventKind {
    KEY,
    MOUSE_BUTTON,
    MOUSE_MOTION,
    JOYPAD_BUTTON,
    JOYPAD_MOTION,
    SCREEN_TOUCH,
    SCREEN_DRAG,
    ACTION,
};

// Mouse buttons: 1 left, 2 right, 3 middle, 4/5 wheel up/down, 6/7 wheel left/right.
// 0 is "no button" (a binding of 0 matches nothing).
struct MouseButton {
    static constexpr int NONE = 0;
    static constexpr int LEFT = 1;
    static constexpr int RIGHT = 2;
    static constexpr int MIDDLE = 3;
    static constexpr int WHEEL_UP = 4;
    static constexpr int WHEEL_DOWN = 5;
    static constexpr int WHEEL_LEFT = 6;
    static constexpr int WHEEL_RIGHT = 7;
    static constexpr int XBUTTON1 = 8;
    static constexpr int XBUTTON2 = 9;
    // Bit of a button in a button mask.
    static constexpr int mask(int button) { return button > 0 && button <= 31 ? 1 << (button - 1) : 0; }
};

// Joypad buttons by position, whatever the pad prints on them.
struct JoyButton {
    static constexpr int BOTTOM = 0;  // cross, A
    static constexpr int RIGHT = 1;   // circle, B
    static constexpr int LEFT = 2;    // square, X
    static constexpr int TOP = 3;     // triangle, Y
    static constexpr int SHOULDER_LEFT = 4;
    static constexpr int SHOULDER_RIGHT = 5;
    static constexpr int TRIGGER_LEFT = 6;
    static constexpr int TRIGGER_RIGHT = 7;
    static constexpr int STICK_LEFT = 8;
    static constexpr int STICK_RIGHT = 9;
    static constexpr int SELECT = 10;
    static constexpr int START = 11;
    static constexpr int DPAD_UP = 12;
    static constexpr int DPAD_DOWN = 13;
    static constexpr int DPAD_LEFT = 14;
    static constexpr int DPAD_RIGHT = 15;
    // Extra buttons some pads have; no prompt icon exists for them.
    static constexpr int GUIDE = 16;
    static constexpr int MISC = 17;
    static constexpr int PADDLE_1 = 18;
    static constexpr int PADDLE_2 = 19;
    static constexpr int PADDLE_3 = 20;
    static constexpr int PADDLE_4 = 21;
    static constexpr int TOUCHPAD = 22;
    static constexpr int MAX = 32;
};

// Joypad axes; values -1..1 for sticks (y grows downwards), 0..1 for triggers.
struct JoyAxis {
    static constexpr int LEFT_X = 0;
    static constexpr int LEFT_Y = 1;
    static constexpr int RIGHT_X = 2;
    static constexpr int RIGHT_Y = 3;
    static constexpr int TRIGGER_LEFT = 6;
    static constexpr int TRIGGER_RIGHT = 7;
    static constexpr int MAX = 8;
};

// Device number carried by a binding that any joypad may drive.
constexpr int DEVICE_ALL = -1;

// Outcome of testing an incoming event against one binding of the input map.
struct ActionMatch {
    bool pressed = false;
    double strength = 0;  // 0..1
};

class InputEvent {
public:
    virtual ~InputEvent() = default;

    virtual InputEventKind kind() const = 0;
    virtual InputEventPtr duplicate() const = 0;
    // Short printable text for logs ("Ctrl+I", "Joypad button 2 (device 0)").
    virtual std::string as_text() const = 0;

    // Joypad number for joypad events; 0 for keyboard, mouse and touch.
    int device() const { return device_; }
    void set_device(int device) { device_ = device; }

    virtual bool is_pressed() const { return false; }
    virtual bool is_echo() const { return false; }
    // Keyboard events, which the tree's last dispatch pass (unhandled key input) receives.
    bool is_key_event() const { return kind() == InputEventKind::KEY; }

    // Action tests through the input map. A key binding without modifiers also matches the key
    // with modifiers held (holding a key bound to one action never blocks another); a binding
    // with modifiers needs them all. Releases match by key alone, so letting go of a
    // modifier first never leaves an action held.
    bool is_action(std::string_view action) const;
    bool is_action_pressed(std::string_view action, bool allow_echo = false) const;
    bool is_action_released(std::string_view action) const;
    double get_action_strength(std::string_view action) const;

    // Tests this incoming event against a binding of the input map; nullopt when the
    // binding has nothing to do with this event, else whether it counts as pressed.
    virtual std::optional<ActionMatch> action_match(const InputEvent& binding, double deadzone) const;
    // Same binding: the input map's duplicate test (same kind, key and modifiers, button,
    // axis and direction, device). Presses and releases of one key are the same binding.
    virtual bool matches(const InputEvent& other) const = 0;
    bool shortcut_match(const InputEvent& other) const { return matches(other); }

    template <class T>
    const T* as() const {
        return dynamic_cast<const T*>(this);
    }
    template <class T>
    T* as() {
        return dynamic_cast<T*>(this);
    }

protected:
    InputEvent() = default;
    InputEvent(const InputEvent&) = default;
    InputEvent& operator=(const InputEvent&) = default;

private:
    int device_ = 0;
};

// Keyboard and mouse events carry the modifier state.
class InputEventWithModifiers : public InputEvent {
public:
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;

    // The platform's command modifier: meta when the OS name is "OSX", else ctrl.
    bool is_command() const;

    // Bit mask of shift 1, ctrl 2, alt 4, meta 8.
    uint32_t modifier_mask() const;
    void set_modifier_mask(uint32_t mask);
    static constexpr uint32_t SHIFT_MASK = 1, CTRL_MASK = 2, ALT_MASK = 4, META_MASK = 8;

protected:
    std::string modifiers_as_text() const;  // "Ctrl+Shift+" or ""
};

class InputEventKey : public InputEventWithModifiers {
public:
    Key keycode = Key::NONE;           // by the keyboard layout
    Key physical_keycode = Key::NONE;  // by position, as on a US layout
    uint32_t unicode = 0;              // text the press typed; 0 for none
    bool pressed = false;
    bool echo = false;  // auto-repeat of a held key

    static std::shared_ptr<InputEventKey> make(Key key, bool pressed, uint32_t modifiers = 0);
    // A binding for the key with that settings-file name; an unknown name gives a binding
    // that matches no key.
    static std::shared_ptr<InputEventKey> from_name(std::string_view name);

    InputEventKind kind() const override { return InputEventKind::KEY; }
    InputEventPtr duplicate() const override { return std::make_shared<InputEventKey>(*this); }
    std::string as_text() const override;
    bool is_pressed() const override { return pressed; }
    bool is_echo() const override { return echo; }
    std::optional<ActionMatch> action_match(const InputEvent& binding, double deadzone) const override;
    bool matches(const InputEvent& other) const override;
};

class InputEventMouse : public InputEventWithModifiers {
public:
    // Viewport coordinates (the game's 384x216 view). The tree may rewrite `position` into a
    // control's local frame; `global_position` stays in viewport coordinates.
    Vector2 position;
    Vector2 global_position;
    int button_mask = 0;  // MouseButton::mask bits of the buttons held
};

class InputEventMouseButton : public InputEventMouse {
public:
    int button_index = MouseButton::NONE;
    bool pressed = false;
    bool double_click = false;
    double factor = 1;  // wheel notches (fractional on smooth wheels)

    static std::shared_ptr<InputEventMouseButton> make(int button, bool pressed, Vector2 position = {});

    InputEventKind kind() const override { return InputEventKind::MOUSE_BUTTON; }
    InputEventPtr duplicate() const override { return std::make_shared<InputEventMouseButton>(*this); }
    std::string as_text() const override;
    bool is_pressed() const override { return pressed; }
    std::optional<ActionMatch> action_match(const InputEvent& binding, double deadzone) const override;
    bool matches(const InputEvent& other) const override;
};

class InputEventMouseMotion : public InputEventMouse {
public:
    Vector2 relative;

    InputEventKind kind() const override { return InputEventKind::MOUSE_MOTION; }
    InputEventPtr duplicate() const override { return std::make_shared<InputEventMouseMotion>(*this); }
    std::string as_text() const override;
    bool matches(const InputEvent&) const override { return false; }
};

class InputEventJoypadButton : public InputEvent {
public:
    int button_index = 0;
    bool pressed = false;
    double pressure = 0;  // 0..1 on analogue buttons, else 1 while pressed

    // `device` DEVICE_ALL makes a binding for every joypad.
    static std::shared_ptr<InputEventJoypadButton> make(int device, int button, bool pressed);

    InputEventKind kind() const override { return InputEventKind::JOYPAD_BUTTON; }
    InputEventPtr duplicate() const override { return std::make_shared<InputEventJoypadButton>(*this); }
    std::string as_text() const override;
    bool is_pressed() const override { return pressed; }
    std::optional<ActionMatch> action_match(const InputEvent& binding, double deadzone) const override;
    bool matches(const InputEvent& other) const override;
};

class InputEventJoypadMotion : public InputEvent {
public:
    int axis = 0;
    // As an event: the axis position. As a binding: the direction, -1 or 1.
    double axis_value = 0;

    static std::shared_ptr<InputEventJoypadMotion> make(int device, int axis, double value);

    InputEventKind kind() const override { return InputEventKind::JOYPAD_MOTION; }
    InputEventPtr duplicate() const override { return std::make_shared<InputEventJoypadMotion>(*this); }
    std::string as_text() const override;
    // Past half way. Actions use their own dead zone instead (see action_match).
    bool is_pressed() const override { return axis_value >= 0.5 || axis_value <= -0.5; }
    std::optional<ActionMatch> action_match(const InputEvent& binding, double deadzone) const override;
    bool matches(const InputEvent& other) const override;
};

class InputEventScreenTouch : public InputEvent {
public:
    int index = 0;  // finger
    Vector2 position;
    bool pressed = false;

    InputEventKind kind() const override { return InputEventKind::SCREEN_TOUCH; }
    InputEventPtr duplicate() const override { return std::make_shared<InputEventScreenTouch>(*this); }
    std::string as_text() const override;
    bool is_pressed() const override { return pressed; }
    bool matches(const InputEvent&) const override { return false; }
};

class InputEventScreenDrag : public InputEvent {
public:
    int index = 0;
    Vector2 position;
    Vector2 relative;

    InputEventKind kind() const override { return InputEventKind::SCREEN_DRAG; }
    InputEventPtr duplicate() const override { return std::make_shared<InputEventScreenDrag>(*this); }
    std::string as_text() const override;
    bool matches(const InputEvent&) const override { return false; }
};

// An action pressed or released by code rather than by a device.
class InputEventAction : public InputEvent {
public:
    std::string action;
    bool pressed = false;
    double strength = 1;

    static std::shared_ptr<InputEventAction> make(std::string action, bool pressed, double strength = 1);

    InputEventKind kind() const override { return InputEventKind::ACTION; }
    InputEventPtr duplicate() const override { return std::make_shared<InputEventAction>(*this); }
    std::string as_text() const override;
    bool is_pressed() const override { return pressed; }
    bool matches(const InputEvent& other) const override;
};

}  // namespace engine
