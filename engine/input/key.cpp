/*
 * Translates between key codes and their stored names through one hand-written table. The table is
 * turned into two hash maps and an ordered list the first time a lookup runs, and nothing changes
 * them afterwards. Both directions read the same rows, so a name produced from a key leads back to
 * that key as long as names and codes stay unique. Lookups that find nothing return an empty
 * string or Key::NONE instead of failing.
 */
#include "engine/input/key.hpp"

#include <unordered_map>

namespace engine {

namespace {

struct KeyName {
    Key key;
    const char* name;
};

// Names are short words without punctuation so that "key_" + lower-cased name + ".png"
// is a plain file name. Letters and digits are their own names.
constexpr KeyName NAMED_KEYS[] = {
    {Key::SPACE, "Space"},
    {Key::APOSTROPHE, "Apostrophe"},
    {Key::COMMA, "Comma"},
    {Key::MINUS, "Minus"},
    {Key::PERIOD, "Period"},
    {Key::SLASH, "Slash"},
    {Key::KEY_0, "0"},
    {Key::KEY_1, "1"},
    {Key::KEY_2, "2"},
    {Key::KEY_3, "3"},
    {Key::KEY_4, "4"},
    {Key::KEY_5, "5"},
    {Key::KEY_6, "6"},
    {Key::KEY_7, "7"},
    {Key::KEY_8, "8"},
    {Key::KEY_9, "9"},
    {Key::SEMICOLON, "Semicolon"},
    {Key::EQUAL, "Equal"},
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::BRACKETLEFT, "BracketLeft"},
    {Key::BACKSLASH, "BackSlash"},
    {Key::BRACKETRIGHT, "BracketRight"},
    {Key::QUOTELEFT, "QuoteLeft"},
    {Key::ESCAPE, "Escape"},
    {Key::TAB, "Tab"},
    {Key::BACKSPACE, "Backspace"},
    {Key::ENTER, "Enter"},
    {Key::KP_ENTER, "Kp Enter"},
    {Key::INSERT, "Insert"},
    {Key::DELETE, "Delete"},
    {Key::PAUSE, "Pause"},
    {Key::PRINT, "Print"},
    {Key::HOME, "Home"},
    {Key::END, "End"},
    {Key::LEFT, "Left"},
    {Key::UP, "Up"},
    {Key::RIGHT, "Right"},
    {Key::DOWN, "Down"},
    {Key::PAGEUP, "PageUp"},
    {Key::PAGEDOWN, "PageDown"},
    {Key::SHIFT, "Shift"},
    {Key::CONTROL, "Control"},
    {Key::META, "Meta"},
    {Key::ALT, "Alt"},
    {Key::CAPSLOCK, "CapsLock"},
    {Key::NUMLOCK, "NumLock"},
    {Key::SCROLLLOCK, "ScrollLock"},
    {Key::MENU, "Menu"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::KP_MULTIPLY, "Kp Multiply"},
    {Key::KP_DIVIDE, "Kp Divide"},
    {Key::KP_SUBTRACT, "Kp Subtract"},
    {Key::KP_PERIOD, "Kp Period"},
    {Key::KP_ADD, "Kp Add"},
    {Key::KP_0, "Kp 0"},
    {Key::KP_1, "Kp 1"},
    {Key::KP_2, "Kp 2"},
    {Key::KP_3, "Kp 3"},
    {Key::KP_4, "Kp 4"},
    {Key::KP_5, "Kp 5"},
    {Key::KP_6, "Kp 6"},
    {Key::KP_7, "Kp 7"},
    {Key::KP_8, "Kp 8"},
    {Key::KP_9, "Kp 9"},
};

// Built once from NAMED_KEYS. emplace keeps the first entry for a repeated code or name, so a
// duplicate row would be ignored by that map yet still appear in keys.
struct Tables {
    std::unordered_map<int32_t, std::string> by_code;
    std::unordered_map<std::string, Key> by_name;
    std::vector<Key> keys;
    Tables() {
        for (const KeyName& k : NAMED_KEYS) {
            by_code.emplace(static_cast<int32_t>(k.key), k.name);
            by_name.emplace(k.name, k.key);
            keys.push_back(k.key);
        }
    }
};

// The function-local static is built on first call, so a lookup made during another file's static
// initialisation still finds filled maps.
const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

std::string key_to_name(Key key) {
    // Key::NONE and the Key::SPECIAL marker have no row, so both end in the empty string.
    const auto& t = tables().by_code;
    auto it = t.find(static_cast<int32_t>(key));
    return it == t.end() ? std::string() : it->second;
}

Key key_from_name(std::string_view name) {
    const auto& t = tables().by_name;
    // The map is keyed by std::string, so the view is copied for the search. "F11" gives Key::F11,
    // while "f11" gives Key::NONE.
    auto it = t.find(std::string(name));
    return it == t.end() ? Key::NONE : it->second;
}

// The reference stays valid until program exit, since the list lives in the static tables.
const std::vector<Key>& all_named_keys() { return tables().keys; }

}  // namespace engine
