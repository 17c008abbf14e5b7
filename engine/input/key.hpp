#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Our own key codes. Printable keys use the code of their unshifted (upper-case) ASCII
// character; every other key lives above SPECIAL. The values are ours alone: the device
// layer translates platform codes into these, and nothing is ever stored by number
// (settings store the key's name).
enum class Key : int32_t {
    NONE = 0,

    SPACE = 0x20,
    APOSTROPHE = 0x27,
    COMMA = 0x2C,
    MINUS = 0x2D,
    PERIOD = 0x2E,
    SLASH = 0x2F,
    KEY_0 = 0x30,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
    SEMICOLON = 0x3B,
    EQUAL = 0x3D,
    A = 0x41,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    BRACKETLEFT = 0x5B,
    BACKSLASH = 0x5C,
    BRACKETRIGHT = 0x5D,
    QUOTELEFT = 0x60,

    SPECIAL = 0x01000000,
    ESCAPE,
    TAB,
    BACKSPACE,
    ENTER,
    KP_ENTER,
    INSERT,
    DELETE,
    PAUSE,
    PRINT,
    HOME,
    END,
    LEFT,
    UP,
    RIGHT,
    DOWN,
    PAGEUP,
    PAGEDOWN,
    SHIFT,
    CONTROL,
    META,
    ALT,
    CAPSLOCK,
    NUMLOCK,
    SCROLLLOCK,
    MENU,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    KP_MULTIPLY,
    KP_DIVIDE,
    KP_SUBTRACT,
    KP_PERIOD,
    KP_ADD,
    KP_0,
    KP_1,
    KP_2,
    KP_3,
    KP_4,
    KP_5,
    KP_6,
    KP_7,
    KP_8,
    KP_9,
};

// Stable key names, as the settings file stores them ("I", "Space", "Escape", "F11",
// "Kp 0"). Lower-cased, they are also the key part of the prompt icon file names, so they
// never change once shipped.
// The name of a key; "" for Key::NONE or a code outside the table.
std::string key_to_name(Key key);
// The key with that exact name (case matters: "Space", not "space"); Key::NONE when no key
// has it. An event built from Key::NONE matches no key press.
Key key_from_name(std::string_view name);
// Every named key, in table order (tests walk it; the rebinding screen does not need it).
const std::vector<Key>& all_named_keys();

}  // namespace engine
