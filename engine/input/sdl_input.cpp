/*
 * Turns SDL events into the engine's input events and hands them to Input, which receives
 * everything produced here. A single SdlInput object dispatches each SDL event by type to a
 * handler that translates codes, buttons and coordinates, then calls parse_input_event. It also
 * keeps the state SDL leaves to the program: which controllers are open and under which device
 * number, which finger has which index, and whether each trigger counts as pressed. Vibration runs
 * the other way, from Input through a hook installed by init back to the SDL controller. init has
 * to succeed before that hook exists, and shutdown removes it again.
 */
#include "engine/input/sdl_input.hpp"

#include <SDL.h>

#include <climits>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"
#include "engine/input/input.hpp"

namespace engine {

namespace {

// Declared ahead because the symbol lookup below falls through to it for keys that have no
// character.
Key key_from_sdl_scancode(SDL_Scancode sc);

// Layout-dependent key from SDL's key symbol. Symbols SDL gives as characters of other
// alphabets have no code of ours; the caller falls back to the key's position then.
Key key_from_sdl_sym(SDL_Keycode sym) {
    // Relies on both ranges being contiguous and in the same order. SDL's letter symbols are
    // lower-case ASCII, so 'd' is 3 past SDLK_a and becomes Key::A + 3, which is Key::D.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>(static_cast<int32_t>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>(static_cast<int32_t>(Key::KEY_0) + (sym - SDLK_0));
    switch (sym) {
        case SDLK_SPACE: return Key::SPACE;
        case SDLK_QUOTE: return Key::APOSTROPHE;
        case SDLK_COMMA: return Key::COMMA;
        case SDLK_MINUS: return Key::MINUS;
        case SDLK_PERIOD: return Key::PERIOD;
        case SDLK_SLASH: return Key::SLASH;
        case SDLK_SEMICOLON: return Key::SEMICOLON;
        case SDLK_EQUALS: return Key::EQUAL;
        case SDLK_LEFTBRACKET: return Key::BRACKETLEFT;
        case SDLK_BACKSLASH: return Key::BACKSLASH;
        case SDLK_RIGHTBRACKET: return Key::BRACKETRIGHT;
        case SDLK_BACKQUOTE: return Key::QUOTELEFT;
        case SDLK_ESCAPE: return Key::ESCAPE;
        case SDLK_TAB: return Key::TAB;
        case SDLK_BACKSPACE: return Key::BACKSPACE;
        case SDLK_RETURN: return Key::ENTER;
        case SDLK_RETURN2: return Key::ENTER;
        case SDLK_DELETE: return Key::DELETE;
        default: break;
    }
    // Every other key symbol is its scancode with a flag bit.
    if (sym & SDLK_SCANCODE_MASK) return key_from_sdl_scancode(static_cast<SDL_Scancode>(sym & ~SDLK_SCANCODE_MASK));
    // Reached for characters without a code here, such as a Cyrillic letter.
    return Key::NONE;
}

// The key at this position on a US layout.
Key key_from_sdl_scancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int32_t>(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL orders the digit row 1 to 9 and then 0, whereas Key starts at KEY_0. The range therefore
    // covers only 1 to 9, and 0 has its own case below. The keypad digits are split the same way.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int32_t>(Key::KEY_1) + (sc - SDL_SCANCODE_1));
    // Function keys past F12 are outside this range and end as Key::NONE.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int32_t>(Key::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int32_t>(Key::KP_1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::KEY_0;
        case SDL_SCANCODE_RETURN: return Key::ENTER;
        case SDL_SCANCODE_RETURN2: return Key::ENTER;
        case SDL_SCANCODE_ESCAPE: return Key::ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return Key::BACKSPACE;
        case SDL_SCANCODE_TAB: return Key::TAB;
        case SDL_SCANCODE_SPACE: return Key::SPACE;
        case SDL_SCANCODE_MINUS: return Key::MINUS;
        case SDL_SCANCODE_EQUALS: return Key::EQUAL;
        case SDL_SCANCODE_LEFTBRACKET: return Key::BRACKETLEFT;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::BRACKETRIGHT;
        case SDL_SCANCODE_BACKSLASH: return Key::BACKSLASH;
        // The extra key found on some non-US keyboards shares a code with the backslash key, so a
        // binding cannot tell them apart.
        case SDL_SCANCODE_NONUSHASH: return Key::BACKSLASH;
        case SDL_SCANCODE_SEMICOLON: return Key::SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE: return Key::APOSTROPHE;
        case SDL_SCANCODE_GRAVE: return Key::QUOTELEFT;
        case SDL_SCANCODE_COMMA: return Key::COMMA;
        case SDL_SCANCODE_PERIOD: return Key::PERIOD;
        case SDL_SCANCODE_SLASH: return Key::SLASH;
        case SDL_SCANCODE_CAPSLOCK: return Key::CAPSLOCK;
        case SDL_SCANCODE_PRINTSCREEN: return Key::PRINT;
        case SDL_SCANCODE_SCROLLLOCK: return Key::SCROLLLOCK;
        case SDL_SCANCODE_PAUSE: return Key::PAUSE;
        case SDL_SCANCODE_INSERT: return Key::INSERT;
        case SDL_SCANCODE_HOME: return Key::HOME;
        case SDL_SCANCODE_PAGEUP: return Key::PAGEUP;
        case SDL_SCANCODE_DELETE: return Key::DELETE;
        case SDL_SCANCODE_END: return Key::END;
        case SDL_SCANCODE_PAGEDOWN: return Key::PAGEDOWN;
        case SDL_SCANCODE_RIGHT: return Key::RIGHT;
        case SDL_SCANCODE_LEFT: return Key::LEFT;
        case SDL_SCANCODE_DOWN: return Key::DOWN;
        case SDL_SCANCODE_UP: return Key::UP;
        case SDL_SCANCODE_NUMLOCKCLEAR: return Key::NUMLOCK;
        case SDL_SCANCODE_KP_DIVIDE: return Key::KP_DIVIDE;
        case SDL_SCANCODE_KP_MULTIPLY: return Key::KP_MULTIPLY;
        case SDL_SCANCODE_KP_MINUS: return Key::KP_SUBTRACT;
        case SDL_SCANCODE_KP_PLUS: return Key::KP_ADD;
        case SDL_SCANCODE_KP_ENTER: return Key::KP_ENTER;
        case SDL_SCANCODE_KP_0: return Key::KP_0;
        case SDL_SCANCODE_KP_PERIOD: return Key::KP_PERIOD;
        case SDL_SCANCODE_APPLICATION: return Key::MENU;
        // Left and right versions of Control, Shift, Alt and the GUI key collapse into one code
        // each, so bindings work with either side but cannot ask for one of them.
        case SDL_SCANCODE_LCTRL: return Key::CONTROL;
        case SDL_SCANCODE_RCTRL: return Key::CONTROL;
        case SDL_SCANCODE_LSHIFT: return Key::SHIFT;
        case SDL_SCANCODE_RSHIFT: return Key::SHIFT;
        case SDL_SCANCODE_LALT: return Key::ALT;
        case SDL_SCANCODE_RALT: return Key::ALT;
        case SDL_SCANCODE_LGUI: return Key::META;
        case SDL_SCANCODE_RGUI: return Key::META;
        default: return Key::NONE;
    }
}

// Each KMOD constant tested here covers the left and right key together. Lock states such as Caps
// Lock and Num Lock are dropped, so they do not affect the resulting mask.
uint32_t modifiers_from_sdl(Uint16 mod) {
    uint32_t m = 0;
    if (mod & KMOD_SHIFT) m |= InputEventWithModifiers::SHIFT_MASK;
    if (mod & KMOD_CTRL) m |= InputEventWithModifiers::CTRL_MASK;
    if (mod & KMOD_ALT) m |= InputEventWithModifiers::ALT_MASK;
    if (mod & KMOD_GUI) m |= InputEventWithModifiers::META_MASK;
    return m;
}

// SDL numbers the middle button 2 and the right one 3; ours are the other way round.
int mouse_button_from_sdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::LEFT;
        case SDL_BUTTON_MIDDLE: return MouseButton::MIDDLE;
        case SDL_BUTTON_RIGHT: return MouseButton::RIGHT;
        case SDL_BUTTON_X1: return MouseButton::XBUTTON1;
        case SDL_BUTTON_X2: return MouseButton::XBUTTON2;
        default: return MouseButton::NONE;
    }
}

// Rebuilds the mask bit by bit instead of copying it, because the button numbering differs. In
// SDL's state the right button is bit value 4 (button 3, shifted by 2); it is found there and then
// set at the position MouseButton::mask gives for our RIGHT.
int mouse_mask_from_sdl(Uint32 state) {
    int mask = 0;
    for (Uint8 b : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, SDL_BUTTON_X1, SDL_BUTTON_X2})
        if (state & SDL_BUTTON(b)) mask |= MouseButton::mask(mouse_button_from_sdl(b));
    return mask;
}

// Face buttons are named by position, which matches the label hint set in init. Returns -1 for a
// button without a counterpart, and on_pad_button drops those.
int joy_button_from_sdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return JoyButton::BOTTOM;
        case SDL_CONTROLLER_BUTTON_B: return JoyButton::RIGHT;
        case SDL_CONTROLLER_BUTTON_X: return JoyButton::LEFT;
        case SDL_CONTROLLER_BUTTON_Y: return JoyButton::TOP;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return JoyButton::SHOULDER_LEFT;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return JoyButton::SHOULDER_RIGHT;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return JoyButton::STICK_LEFT;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return JoyButton::STICK_RIGHT;
        case SDL_CONTROLLER_BUTTON_BACK: return JoyButton::SELECT;
        case SDL_CONTROLLER_BUTTON_START: return JoyButton::START;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return JoyButton::DPAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return JoyButton::DPAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return JoyButton::DPAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return JoyButton::DPAD_RIGHT;
        case SDL_CONTROLLER_BUTTON_GUIDE: return JoyButton::GUIDE;
        case SDL_CONTROLLER_BUTTON_MISC1: return JoyButton::MISC;
        case SDL_CONTROLLER_BUTTON_PADDLE1: return JoyButton::PADDLE_1;
        case SDL_CONTROLLER_BUTTON_PADDLE2: return JoyButton::PADDLE_2;
        case SDL_CONTROLLER_BUTTON_PADDLE3: return JoyButton::PADDLE_3;
        case SDL_CONTROLLER_BUTTON_PADDLE4: return JoyButton::PADDLE_4;
        case SDL_CONTROLLER_BUTTON_TOUCHPAD: return JoyButton::TOUCHPAD;
        default: return -1;
    }
}

// Returns -1 for an unknown axis, which on_pad_axis uses to discard the event.
int joy_axis_from_sdl(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return JoyAxis::LEFT_X;
        case SDL_CONTROLLER_AXIS_LEFTY: return JoyAxis::LEFT_Y;
        case SDL_CONTROLLER_AXIS_RIGHTX: return JoyAxis::RIGHT_X;
        case SDL_CONTROLLER_AXIS_RIGHTY: return JoyAxis::RIGHT_Y;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return JoyAxis::TRIGGER_LEFT;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return JoyAxis::TRIGGER_RIGHT;
        default: return -1;
    }
}

// Triggers are axes to SDL; they also act as buttons 6 and 7. The gap between the two
// thresholds keeps a trigger resting near the middle from chattering.
constexpr double TRIGGER_PRESS = 0.5;
// Applies only while the trigger already counts as pressed: it stays down above 0.4 and lets go at
// 0.4 or below. It must remain lower than TRIGGER_PRESS, or the gap disappears.
constexpr double TRIGGER_RELEASE = 0.4;

// Owns the open SDL controllers and the per-device state. One instance serves the whole program,
// reached through get.
class SdlInput {
public:
    static SdlInput& get() {
        static SdlInput s;
        return s;
    }

    // A repeated call after success does nothing. After a failure initialised_ is still false, so
    // a later call tries again.
    Error init() {
        if (initialised_) return Error::OK;
        // Buttons by position: a pad that prints A on its right button still reports that
        // button as "right".
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
        // The hint above is set first so that it is already in force when controllers are opened.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            log::error(std::string("input: cannot start the game controller subsystem: ") + SDL_GetError());
            return Error::ERR_UNAVAILABLE;
        }
        initialised_ = true;
        // The lambda keeps a raw this pointer. That holds because the object is a static, and
        // shutdown takes the hook out.
        Input::get().set_vibration_hook([this](int device, double weak, double strong, double duration) {
            rumble(device, weak, strong, duration);
        });
        return Error::OK;
    }

    // Controllers are closed while their subsystem is still running, since closing them after
    // SDL_QuitSubSystem would use handles SDL has already torn down. Calling it twice, or without
    // init, does no harm: the maps are empty and the flag is false.
    void shutdown() {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
        pads_.clear();
        fingers_.clear();
        if (initialised_) {
            // Removed so that a later vibration request no longer reaches this object.
            Input::get().set_vibration_hook(nullptr);
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
            initialised_ = false;
        }
    }

    // Event types not listed are ignored, so the caller can pass every SDL event through.
    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: on_key(e.key); break;
            case SDL_TEXTINPUT: on_text(e.text.text); break;
            case SDL_MOUSEMOTION: on_mouse_motion(e.motion); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: on_mouse_button(e.button); break;
            case SDL_MOUSEWHEEL: on_wheel(e.wheel); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: on_finger(e.tfinger); break;
            // SDL gives the two device events different numbers in the same field: a device index
            // when a controller is added, an instance id when it is removed. The two handlers
            // therefore take different kinds of argument.
            case SDL_CONTROLLERDEVICEADDED: on_pad_added(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: on_pad_removed(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: on_pad_button(e.cbutton); break;
            case SDL_CONTROLLERAXISMOTION: on_pad_axis(e.caxis); break;
            default: break;
        }
    }

private:
    // The controller pointer is owned by the entry in pads_, and copying a Pad does not open the
    // controller again. It is closed once, either on removal or in shutdown.
    struct Pad {
        SDL_GameController* controller = nullptr;
        // Our own small number, which the engine's events carry in place of SDL's instance id.
        int device = 0;
        // Index 0 is the left trigger and 1 the right. Remembered between axis events because the
        // threshold that applies depends on it.
        bool trigger_down[2] = {false, false};
    };

    static Vector2 to_viewport(double x, double y) { return Input::get().get_window_to_viewport().xform({x, y}); }
    // For movements rather than points. basis_xform is used because an offset in the window
    // mapping must shift a position but not a distance.
    static Vector2 to_viewport_delta(double x, double y) {
        return Input::get().get_window_to_viewport().basis_xform({x, y});
    }

    static void set_mouse_common(InputEventMouse& ev, double x, double y) {
        ev.position = to_viewport(x, y);
        ev.global_position = ev.position;
        // SDL's mouse events carry no modifier keys, so the state is read while the event is being
        // handled.
        ev.set_modifier_mask(modifiers_from_sdl(static_cast<Uint16>(SDL_GetModState())));
    }

    void on_key(const SDL_KeyboardEvent& k) {
        auto ev = std::make_shared<InputEventKey>();
        ev->physical_keycode = key_from_sdl_scancode(k.keysym.scancode);
        ev->keycode = key_from_sdl_sym(k.keysym.sym);
        // Keeps bindings usable on other alphabets. With a Cyrillic layout the key at the A
        // position yields a symbol without a code here, so keycode takes Key::A from the position.
        // If the position is unknown too, the event still goes out with Key::NONE.
        if (ev->keycode == Key::NONE) ev->keycode = ev->physical_keycode;
        ev->pressed = k.state == SDL_PRESSED;
        // SDL marks the presses generated by holding a key down, and these are passed on as echoes
        // rather than filtered out.
        ev->echo = k.repeat != 0;
        ev->set_modifier_mask(modifiers_from_sdl(k.keysym.mod));
        Input::get().parse_input_event(ev);
    }

    // Text comes after its key press; the first character joins that press, anything more
    // (an input method's composed text) arrives as text-only presses without a key.
    static void on_text(const char* text) {
        // Only the first character may join the key press. For the text "ab", 'a' is offered to
        // the last key and 'b' becomes its own event. If Input declines 'a', it is sent as a
        // text-only press as well.
        bool first = true;
        for (uint32_t cp : str::to_codepoints(text)) {
            if (first && Input::get().attach_text_to_last_key(cp)) {
                first = false;
                continue;
            }
            first = false;
            auto ev = std::make_shared<InputEventKey>();
            ev->unicode = cp;
            // Text-only events are sent as presses with no matching release.
            ev->pressed = true;
            Input::get().parse_input_event(ev);
        }
    }

    static void on_mouse_motion(const SDL_MouseMotionEvent& m) {
        if (m.which == SDL_TOUCH_MOUSEID) return;  // no mouse emulation from touches
        auto ev = std::make_shared<InputEventMouseMotion>();
        set_mouse_common(*ev, m.x, m.y);
        ev->relative = to_viewport_delta(m.xrel, m.yrel);
        // Motion events include the state of all buttons, so the mask comes from SDL here. Button
        // events do not, which is why on_mouse_button works from Input's mask.
        ev->button_mask = mouse_mask_from_sdl(m.state);
        Input::get().parse_input_event(ev);
    }

    static void on_mouse_button(const SDL_MouseButtonEvent& b) {
        if (b.which == SDL_TOUCH_MOUSEID) return;
        int button = mouse_button_from_sdl(b.button);
        // Buttons beyond the five known ones are dropped before an event is built.
        if (button == MouseButton::NONE) return;
        auto ev = std::make_shared<InputEventMouseButton>();
        set_mouse_common(*ev, b.x, b.y);
        ev->button_index = button;
        ev->pressed = b.state == SDL_PRESSED;
        // SDL counts clicks in a row, so only the second press is a double click; a third has a
        // count of 3 and is an ordinary press. Releases never carry the flag.
        ev->double_click = ev->pressed && b.clicks == 2;
        int mask = Input::get().get_mouse_button_mask();
        // The event carries the mask as it stands after the change: a press adds its own bit and a
        // release clears it.
        ev->button_mask = ev->pressed ? (mask | MouseButton::mask(button)) : (mask & ~MouseButton::mask(button));
        Input::get().parse_input_event(ev);
    }

    // Each wheel movement becomes a press and a release of the wheel button.
    static void on_wheel(const SDL_MouseWheelEvent& w) {
        if (w.which == SDL_TOUCH_MOUSEID) return;
        // With reversed scrolling SDL reports the values negated and says so in direction.
        // Multiplying by -1 restores the physical sense.
        double flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
        // The precise value is preferred because smooth-scrolling devices can move by less than a
        // whole step. With preciseY 0.5 and y 0 the result is 0.5; when preciseY is 0 the
        // whole-step value is used.
        double dy = (w.preciseY != 0 ? w.preciseY : w.y) * flip;
        double dx = (w.preciseX != 0 ? w.preciseX : w.x) * flip;
        auto send = [&](int button, double factor) {
            // A wheel has no held state, so the release follows at once and the button is not left
            // pressed.
            for (bool pressed : {true, false}) {
                auto ev = std::make_shared<InputEventMouseButton>();
                set_mouse_common(*ev, w.mouseX, w.mouseY);
                ev->button_index = button;
                ev->pressed = pressed;
                ev->factor = factor;
                // Read anew for each of the two events, since parsing the press comes between
                // them.
                int mask = Input::get().get_mouse_button_mask();
                ev->button_mask = pressed ? (mask | MouseButton::mask(button)) : mask;
                Input::get().parse_input_event(ev);
            }
        };
        // The direction is expressed by the button, so factor is passed as a positive amount. A
        // diagonal movement sends both axes, four events in all, and an axis at 0 sends nothing.
        if (dy > 0) send(MouseButton::WHEEL_UP, dy);
        if (dy < 0) send(MouseButton::WHEEL_DOWN, -dy);
        if (dx > 0) send(MouseButton::WHEEL_RIGHT, dx);
        if (dx < 0) send(MouseButton::WHEEL_LEFT, -dx);
    }

    void on_finger(const SDL_TouchFingerEvent& f) {
        if (f.touchId == SDL_MOUSE_TOUCHID) return;  // touches made up from the mouse
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // units before the viewport mapping. An x of 0.5 in a window 1280 wide becomes 640.
        Vector2 size = Input::get().get_window_size();
        Vector2 pos = to_viewport(f.x * size.x, f.y * size.y);
        if (f.type == SDL_FINGERMOTION) {
            auto it = fingers_.find(f.fingerId);
            // A drag from a finger with no recorded press has no index to report, so it is
            // dropped.
            if (it == fingers_.end()) return;
            auto ev = std::make_shared<InputEventScreenDrag>();
            ev->index = it->second;
            ev->position = pos;
            ev->relative = to_viewport_delta(f.dx * size.x, f.dy * size.y);
            Input::get().parse_input_event(ev);
            return;
        }
        auto ev = std::make_shared<InputEventScreenTouch>();
        ev->position = pos;
        ev->pressed = f.type == SDL_FINGERDOWN;
        if (ev->pressed) {
            // SDL's finger ids can be arbitrary large numbers; events use small indices instead.
            // With fingers 0 and 1 down, lifting 0 frees that index, and the next touch gets 0
            // again while the other finger keeps 1.
            ev->index = lowest_free_finger();
            fingers_[f.fingerId] = ev->index;
        } else {
            auto it = fingers_.find(f.fingerId);
            if (it == fingers_.end()) return;
            ev->index = it->second;
            // Erased only after the index is copied, so the release names the same finger as its
            // press and the index becomes free for the next touch.
            fingers_.erase(it);
        }
        Input::get().parse_input_event(ev);
    }

    // Always ends: n tracked fingers occupy at most n indices, so a free one is found among 0 to
    // n.
    int lowest_free_finger() const {
        for (int i = 0;; ++i) {
            bool used = false;
            for (const auto& [id, index] : fingers_) used = used || index == i;
            if (!used) return i;
        }
    }

    // Same search over controllers, so a reconnected pad takes the lowest vacant number. With
    // devices 0 and 1 present, removing 0 and adding a pad gives it 0.
    int lowest_free_device() const {
        for (int i = 0;; ++i) {
            bool used = false;
            for (const auto& [id, pad] : pads_) used = used || pad.device == i;
            if (!used) return i;
        }
    }

    void on_pad_added(int device_index) {
        SDL_GameController* gc = SDL_GameControllerOpen(device_index);
        if (!gc) {
            log::warning(std::string("input: cannot open game controller: ") + SDL_GetError());
            return;
        }
        SDL_Joystick* joy = SDL_GameControllerGetJoystick(gc);
        // The instance id stays the same while the controller is connected, unlike the device
        // index, and the later button, axis and removal events refer to it.
        SDL_JoystickID id = SDL_JoystickInstanceID(joy);
        if (pads_.count(id)) {
            SDL_GameControllerClose(gc);  // already open: drop the extra reference
            return;
        }
        Pad pad;
        pad.controller = gc;
        pad.device = lowest_free_device();
        // Stored before Input is told, so a vibration request made in response can already find
        // the pad.
        pads_[id] = pad;
        // SDL may return null when it has no name for the controller; an empty name is passed on
        // then.
        const char* name = SDL_GameControllerName(gc);
        // The text form of an SDL GUID is 32 hex digits plus a terminator, so it fits.
        char guid[64] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joy), guid, sizeof guid);
        Input::get().joy_connection_changed(pad.device, true, name ? name : "", guid);
    }

    void on_pad_removed(SDL_JoystickID id) {
        auto it = pads_.find(id);
        if (it == pads_.end()) return;
        // Copied out because erasing the entry invalidates the iterator, and the notification
        // below still needs the number.
        int device = it->second.device;
        SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
        Input::get().joy_connection_changed(device, false);
    }

    // Null for a controller that is not open here. The pointer stays valid until that entry is
    // erased, because std::map does not move its elements.
    const Pad* pad_of(SDL_JoystickID id) const {
        auto it = pads_.find(id);
        return it == pads_.end() ? nullptr : &it->second;
    }

    void on_pad_button(const SDL_ControllerButtonEvent& b) {
        const Pad* pad = pad_of(b.which);
        int button = joy_button_from_sdl(b.button);
        // Events can name a controller that could not be opened or has already been removed, and
        // these are dropped.
        if (!pad || button < 0) return;
        bool pressed = b.state == SDL_PRESSED;
        Input::get().parse_input_event(InputEventJoypadButton::make(pad->device, button, pressed));
    }

    void on_pad_axis(const SDL_ControllerAxisEvent& a) {
        // Looks the pad up directly instead of through pad_of, whose result is const, because the
        // trigger state is updated below.
        auto it = pads_.find(a.which);
        int axis = joy_axis_from_sdl(a.axis);
        if (it == pads_.end() || axis < 0) return;
        Pad& pad = it->second;
        // The raw range is -32768 to 32767, so dividing the lowest value gives slightly less than
        // -1. The clamp brings it back to exactly -1.
        double v = std::fmax(-1.0, a.value / 32767.0);
        Input::get().parse_input_event(InputEventJoypadMotion::make(pad.device, axis, v));
        if (axis == JoyAxis::TRIGGER_LEFT || axis == JoyAxis::TRIGGER_RIGHT) {
            int t = axis == JoyAxis::TRIGGER_LEFT ? 0 : 1;
            // Successive values 0.3, 0.5, 0.45 and 0.4 give nothing, a press, nothing, and a
            // release. At 0.45 the trigger is held, so the lower threshold decides.
            bool down = pad.trigger_down[t] ? v > TRIGGER_RELEASE : v >= TRIGGER_PRESS;
            // A button event is sent only when the state flips, while the axis event above goes
            // out for each movement.
            if (down != pad.trigger_down[t]) {
                pad.trigger_down[t] = down;
                int button = t == 0 ? JoyButton::TRIGGER_LEFT : JoyButton::TRIGGER_RIGHT;
                auto ev = InputEventJoypadButton::make(pad.device, button, down);
                // Carries the axis value that crossed the threshold, so a release can have a
                // pressure above zero.
                ev->pressure = v;
                Input::get().parse_input_event(ev);
            }
        }
    }

    // Called through the hook set in init. A device number without an open controller is ignored.
    void rumble(int device, double weak, double strong, double duration) {
        for (auto& [id, pad] : pads_) {
            if (pad.device != device) continue;
            // The strong motor is the low-frequency one. Duration 0 means until stopped,
            // which SDL spells as the longest time it takes; a stop is zero strength.
            Uint32 ms = duration > 0 ? static_cast<Uint32>(std::fmin(duration * 1000.0, 4294967295.0)) : UINT32_MAX;
            // Must follow the duration step, because a stop with duration 0 would otherwise keep
            // the longest time. A duration of 0.25 with some strength gives 250 ms.
            if (weak == 0 && strong == 0) ms = 0;
            // SDL takes the low-frequency motor first, hence strong before weak. Strengths are
            // taken as 0 to 1 and scaled to 16 bits, so 0.5 becomes 32767.
            SDL_GameControllerRumble(pad.controller, static_cast<Uint16>(strong * 65535.0),
                                     static_cast<Uint16>(weak * 65535.0), ms);
            return;
        }
    }

    bool initialised_ = false;
    // Open controllers by SDL instance id; a pad is listed here exactly while its handle is held.
    std::map<SDL_JoystickID, Pad> pads_;
    // Fingers now touching, from SDL's finger id to the index reported in events.
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace

// The class is local to this translation unit, so these three functions are how other code reaches
// it. The first call to any of them creates the instance.
Error sdl_input_init() { return SdlInput::get().init(); }
void sdl_input_shutdown() { SdlInput::get().shutdown(); }
void sdl_handle_event(const SDL_Event& event) { SdlInput::get().handle(event); }

}  // namespace engine
