/*
 * Builds input events, prints them as text and decides whether an incoming event drives a binding.
 * Bindings and incoming events are the same classes, and two comparisons keep their roles apart:
 * action_match runs on the incoming event, takes the stored binding as its argument and is
 * tolerant, while matches asks whether two events describe the same binding. The action tests on
 * InputEvent go through the InputMap singleton, whose event_get_action_status calls back into
 * action_match for the bindings of the named action.
 */
#include "engine/input/input_event.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/math.hpp"
#include "engine/core/os.hpp"
#include "engine/core/strings.hpp"
#include "engine/input/input_map.hpp"

namespace engine {

namespace {

std::string vec_text(Vector2 v) { return "(" + str::num(v.x) + ", " + str::num(v.y) + ")"; }

// Gives nullptr for a button without a name, NONE included; InputEventMouseButton::as_text then
// prints the number instead, such as "Mouse Button 12".
const char* mouse_button_name(int button) {
    switch (button) {
        case MouseButton::LEFT: return "Left Mouse Button";
        case MouseButton::RIGHT: return "Right Mouse Button";
        case MouseButton::MIDDLE: return "Middle Mouse Button";
        case MouseButton::WHEEL_UP: return "Mouse Wheel Up";
        case MouseButton::WHEEL_DOWN: return "Mouse Wheel Down";
        case MouseButton::WHEEL_LEFT: return "Mouse Wheel Left";
        case MouseButton::WHEEL_RIGHT: return "Mouse Wheel Right";
        case MouseButton::XBUTTON1: return "Mouse Thumb Button 1";
        case MouseButton::XBUTTON2: return "Mouse Thumb Button 2";
        default: return nullptr;
    }
}

// The wildcard works on the binding side only: a binding for DEVICE_ALL accepts pad 3, while a
// binding for pad 0 refuses it.
bool device_matches(int binding_device, int event_device) {
    return binding_device == DEVICE_ALL || binding_device == event_device;
}

// The modifier a modifier key sets on its own press, which a binding of that key ignores
// (the platform reports Shift held while Shift goes down).
uint32_t own_modifier(Key key) {
    // Takes the event's keycode. For a binding of Shift stored with mask 1, the needed mask
    // becomes 1 & ~1 = 0, so the press matches whether or not the platform already reports Shift
    // as held.
    switch (key) {
        case Key::SHIFT: return InputEventWithModifiers::SHIFT_MASK;
        case Key::CONTROL: return InputEventWithModifiers::CTRL_MASK;
        case Key::ALT: return InputEventWithModifiers::ALT_MASK;
        case Key::META: return InputEventWithModifiers::META_MASK;
        default: return 0;
    }
}

// A press needs every modifier of the binding; extra held modifiers are fine.
bool modifiers_allow(const InputEventWithModifiers& event, const InputEventWithModifiers& binding, uint32_t ignore) {
    // With a Ctrl+Shift binding (mask 3), an event holding only Ctrl gives 2 & 3 = 2 and is
    // refused; Ctrl+Shift+Alt gives 7 & 3 = 3 and passes.
    uint32_t need = binding.modifier_mask() & ~ignore;
    return (event.modifier_mask() & need) == need;
}

}  // namespace

// ---- InputEvent ----

std::optional<ActionMatch> InputEvent::action_match(const InputEvent&, double) const { return std::nullopt; }

bool InputEvent::is_action(std::string_view action) const { return InputMap::get().event_is_action(*this, action); }

bool InputEvent::is_action_pressed(std::string_view action, bool allow_echo) const {
    // Auto-repeat is dropped before the map is asked, so a held key counts as one press unless the
    // caller opts in. The release and strength tests have no such filter.
    if (is_echo() && !allow_echo) return false;
    auto m = InputMap::get().event_get_action_status(*this, action);
    return m && m->pressed;
}

// An event unrelated to the action gives no status and is therefore neither pressed nor released.
// Joypad motion inside the dead zone of a bound axis does report a release, even if the action was
// not pressed before, so callers must tolerate repeated releases.
bool InputEvent::is_action_released(std::string_view action) const {
    auto m = InputMap::get().event_get_action_status(*this, action);
    return m && !m->pressed;
}

// Zero stands both for a release and for an event that has nothing to do with the action; use
// is_action to tell them apart.
double InputEvent::get_action_strength(std::string_view action) const {
    auto m = InputMap::get().event_get_action_status(*this, action);
    return m ? m->strength : 0.0;
}

// ---- modifiers ----

bool InputEventWithModifiers::is_command() const { return os::get_name() == "OSX" ? meta : ctrl; }

uint32_t InputEventWithModifiers::modifier_mask() const {
    return (shift ? SHIFT_MASK : 0) | (ctrl ? CTRL_MASK : 0) | (alt ? ALT_MASK : 0) | (meta ? META_MASK : 0);
}

// Overwrites all four flags: a modifier whose bit is absent is cleared, not kept. Bits outside the
// four masks are ignored, and each masked value turns into true when it is not zero.
void InputEventWithModifiers::set_modifier_mask(uint32_t mask) {
    shift = mask & SHIFT_MASK;
    ctrl = mask & CTRL_MASK;
    alt = mask & ALT_MASK;
    meta = mask & META_MASK;
}

// The order is fixed, so the same set of modifiers gives the same text however it was pressed:
// mask 3 gives "Ctrl+Shift+".
std::string InputEventWithModifiers::modifiers_as_text() const {
    std::string s;
    if (ctrl) s += "Ctrl+";
    if (meta) s += "Meta+";
    if (alt) s += "Alt+";
    if (shift) s += "Shift+";
    return s;
}

// ---- key ----

std::shared_ptr<InputEventKey> InputEventKey::make(Key key, bool pressed, uint32_t modifiers) {
    auto e = std::make_shared<InputEventKey>();
    e->keycode = key;
    // Both codes get the same key. As a binding, such an event is compared by keycode alone,
    // because action_match looks at the physical code only when the binding has no keycode.
    e->physical_keycode = key;
    e->pressed = pressed;
    e->set_modifier_mask(modifiers);
    return e;
}

std::shared_ptr<InputEventKey> InputEventKey::from_name(std::string_view name) {
    // Key::NONE for an unknown name: such a binding matches nothing (action_match refuses
    // a binding without a key).
    return make(key_from_name(name), true);
}

// Falls back from the layout key to the physical key, then to the typed character, and last to a
// placeholder, so the text is never empty.
std::string InputEventKey::as_text() const {
    std::string name = key_to_name(keycode);
    if (name.empty()) name = key_to_name(physical_keycode);
    if (name.empty()) {
        if (unicode != 0) {
            // The longest result is "U+" with eight hex digits and the terminator, 11 bytes.
            // Shorter codes are padded to four digits: 233 prints as U+00E9.
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(unicode));
            name = buf;
        } else {
            name = "(Unset)";
        }
    }
    return modifiers_as_text() + name;
}

std::optional<ActionMatch> InputEventKey::action_match(const InputEvent& binding, double) const {
    const auto* b = binding.as<InputEventKey>();
    if (!b) return std::nullopt;
    bool same_key;
    // The binding chooses which code is compared. To bind a key by its position, leave keycode at
    // NONE and set only physical_keycode; with both set, the position is ignored here.
    if (b->keycode != Key::NONE) {
        same_key = keycode == b->keycode;
    } else if (b->physical_keycode != Key::NONE) {
        same_key = physical_keycode == b->physical_keycode;
    } else {
        return std::nullopt;
    }
    if (!same_key) return std::nullopt;
    if (pressed && !modifiers_allow(*this, *b, own_modifier(keycode))) return std::nullopt;
    return ActionMatch{pressed, pressed ? 1.0 : 0.0};
}

bool InputEventKey::matches(const InputEvent& other) const {
    const auto* o = other.as<InputEventKey>();
    return o && o->keycode == keycode && o->physical_keycode == physical_keycode &&
           o->modifier_mask() == modifier_mask();
}

// ---- mouse ----

std::shared_ptr<InputEventMouseButton> InputEventMouseButton::make(int button, bool pressed, Vector2 position) {
    auto e = std::make_shared<InputEventMouseButton>();
    e->button_index = button;
    e->pressed = pressed;
    e->position = position;
    e->global_position = position;
    return e;
}

std::string InputEventMouseButton::as_text() const {
    const char* name = mouse_button_name(button_index);
    // The name is tested before use because it is null for unnamed buttons; the other branch makes
    // the whole expression a std::string.
    std::string s = modifiers_as_text() + (name ? name : "Mouse Button " + std::to_string(button_index));
    if (double_click) s += " (double click)";
    return s;
}

std::optional<ActionMatch> InputEventMouseButton::action_match(const InputEvent& binding, double) const {
    const auto* b = binding.as<InputEventMouseButton>();
    // The NONE test comes on top of the equality test, since an event without a button would
    // otherwise match a binding without one.
    if (!b || b->button_index == MouseButton::NONE || b->button_index != button_index) return std::nullopt;
    // Nothing is ignored here: unlike a modifier key, a mouse button sets no modifier of its own.
    if (pressed && !modifiers_allow(*this, *b, 0)) return std::nullopt;
    return ActionMatch{pressed, pressed ? 1.0 : 0.0};
}

bool InputEventMouseButton::matches(const InputEvent& other) const {
    const auto* o = other.as<InputEventMouseButton>();
    return o && o->button_index == button_index && o->modifier_mask() == modifier_mask();
}

std::string InputEventMouseMotion::as_text() const {
    return "Mouse motion at " + vec_text(position) + " by " + vec_text(relative);
}

// ---- joypad ----

std::shared_ptr<InputEventJoypadButton> InputEventJoypadButton::make(int device, int button, bool pressed) {
    auto e = std::make_shared<InputEventJoypadButton>();
    e->set_device(device);
    e->button_index = button;
    e->pressed = pressed;
    // Full pressure is only the starting value for a press; an analogue button can have it changed
    // afterwards. The strength given by action_match depends on pressed alone, not on this field.
    e->pressure = pressed ? 1.0 : 0.0;
    return e;
}

std::string InputEventJoypadButton::as_text() const {
    return "Joypad button " + std::to_string(button_index) + " (device " + std::to_string(device()) + ")";
}

std::optional<ActionMatch> InputEventJoypadButton::action_match(const InputEvent& binding, double) const {
    const auto* b = binding.as<InputEventJoypadButton>();
    if (!b || b->button_index != button_index || !device_matches(b->device(), device())) return std::nullopt;
    return ActionMatch{pressed, pressed ? 1.0 : 0.0};
}

// Devices are compared exactly, without the wildcard, so a DEVICE_ALL binding and one for pad 0 on
// the same button count as different and can both be stored.
bool InputEventJoypadButton::matches(const InputEvent& other) const {
    const auto* o = other.as<InputEventJoypadButton>();
    return o && o->button_index == button_index && o->device() == device();
}

// Serves both roles: pass the stick position for an event, or -1 or 1 as the direction for a
// binding.
std::shared_ptr<InputEventJoypadMotion> InputEventJoypadMotion::make(int device, int axis, double value) {
    auto e = std::make_shared<InputEventJoypadMotion>();
    e->set_device(device);
    e->axis = axis;
    e->axis_value = value;
    return e;
}

std::string InputEventJoypadMotion::as_text() const {
    return "Joypad axis " + std::to_string(axis) + " " + str::num(axis_value) + " (device " + std::to_string(device()) +
           ")";
}

std::optional<ActionMatch> InputEventJoypadMotion::action_match(const InputEvent& binding, double deadzone) const {
    const auto* b = binding.as<InputEventJoypadMotion>();
    if (!b || b->axis != axis || !device_matches(b->device(), device())) return std::nullopt;
    // Every motion of the axis concerns the binding: past the dead zone in the binding's
    // direction it presses, anything else (centre, other direction) releases.
    bool same_direction = (b->axis_value < 0) == (axis_value < 0) && axis_value != 0;
    double magnitude = std::fabs(axis_value);
    // The comparison is strict, so a stick resting exactly on the dead zone counts as released.
    if (same_direction && magnitude > deadzone) {
        // Rescales the travel beyond the dead zone to 0..1, so strength starts near zero instead
        // of jumping. With a dead zone of 0.2 and the axis at -0.6 against a binding of -1, it is
        // (0.6 - 0.2) / 0.8 = 0.5. The clamp caps positions beyond 1.
        double s = math::clamp(math::inverse_lerp(deadzone, 1.0, magnitude), 0.0, 1.0);
        return ActionMatch{true, s};
    }
    // A release rather than nullopt, because the axis sends no separate release event: returning
    // to the centre has to let go of the action.
    return ActionMatch{false, 0.0};
}

bool InputEventJoypadMotion::matches(const InputEvent& other) const {
    const auto* o = other.as<InputEventJoypadMotion>();
    // Only the sign of the value counts: 0.3 and 1 are the same binding, -1 is another, and 0
    // falls on the positive side.
    return o && o->axis == axis && o->device() == device() && (o->axis_value < 0) == (axis_value < 0);
}

// ---- touch ----

std::string InputEventScreenTouch::as_text() const {
    return "Screen touch " + std::to_string(index) + " at " + vec_text(position) + (pressed ? " pressed" : " released");
}

std::string InputEventScreenDrag::as_text() const {
    return "Screen drag " + std::to_string(index) + " at " + vec_text(position) + " by " + vec_text(relative);
}

// ---- action ----

std::shared_ptr<InputEventAction> InputEventAction::make(std::string action, bool pressed, double strength) {
    auto e = std::make_shared<InputEventAction>();
    e->action = std::move(action);
    e->pressed = pressed;
    // A release carries no strength, whatever the caller passed.
    e->strength = pressed ? strength : 0.0;
    return e;
}

std::string InputEventAction::as_text() const { return "Action " + action + (pressed ? " pressed" : " released"); }

// Compares names only, so press and release of one action are equal. There is no action_match for
// this class: the input map answers action events by name before it looks at bindings.
bool InputEventAction::matches(const InputEvent& other) const {
    const auto* o = other.as<InputEventAction>();
    return o && o->action == action;
}

}  // namespace engine
