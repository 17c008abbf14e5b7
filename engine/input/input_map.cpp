/*
 * Keeps the list of named actions, each with a dead zone and its bindings, and works out what an
 * input event means for an action. The singleton fills itself with the built-in actions on first
 * use; callers then add or erase bindings by action name. Changes to the list raise version_,
 * while refused or empty requests leave it alone. Lookups go from event_get_action_status to the
 * event's own action_match, one binding at a time, and the strongest answer wins.
 */
#include "engine/input/input_map.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {

InputMap& InputMap::get() {
    // Built on the first call, which runs the constructor and so loads the defaults. Nothing on
    // that loading path may call get() again, since the map would still be under construction.
    static InputMap map;
    return map;
}

InputMap::InputMap() { load_from_project_settings(); }

// A linear search by exact name, nullptr if absent. The pointer leads into actions_, so adding or
// erasing an action can leave it dangling; use it before any such change and do not store it.
InputMap::Action* InputMap::find(std::string_view action) {
    for (Action& a : actions_)
        if (a.name == action) return &a;
    return nullptr;
}

const InputMap::Action* InputMap::find(std::string_view action) const {
    for (const Action& a : actions_)
        if (a.name == action) return &a;
    return nullptr;
}

const std::vector<InputMap::DefaultBinding>& InputMap::default_game_bindings() {
    // Each row holds an action, a key name, a joypad button and a mouse button, with NONE where no
    // mouse button applies. Loading the map takes only the action names from here and binds none
    // of these inputs.
    static const std::vector<DefaultBinding> table = {
        {"interact", "I", JoyButton::LEFT, MouseButton::LEFT},
        {"dash", "O", JoyButton::BOTTOM, MouseButton::RIGHT},
        {"backpack", "Space", JoyButton::TOP, MouseButton::NONE},
        {"ui_up", "W", JoyButton::DPAD_UP, MouseButton::NONE},
        {"ui_down", "S", JoyButton::DPAD_DOWN, MouseButton::NONE},
        {"ui_left", "A", JoyButton::DPAD_LEFT, MouseButton::NONE},
        {"ui_right", "D", JoyButton::DPAD_RIGHT, MouseButton::NONE},
        {"menu", "Escape", JoyButton::START, MouseButton::NONE},
        {"map", "Tab", JoyButton::SELECT, MouseButton::NONE},
        {"ui_next", "E", JoyButton::SHOULDER_RIGHT, MouseButton::WHEEL_DOWN},
        {"ui_previous", "Q", JoyButton::SHOULDER_LEFT, MouseButton::WHEEL_UP},
        {"quick_grab", "R", JoyButton::TRIGGER_RIGHT, MouseButton::MIDDLE},
    };
    return table;
}

void InputMap::clear() {
    actions_.clear();
    // Raised even if the map was already empty, and not reset, so an earlier version number does
    // not come back after a reload.
    ++version_;
}

void InputMap::load_from_project_settings() {
    // Starts from nothing: a reload drops custom bindings, dead zones and added actions, and the
    // add_action calls below meet no leftovers.
    clear();
    auto key = [](Key k, uint32_t mods = 0) { return InputEventKey::make(k, true, mods); };
    struct Def {
        const char* name;
        std::vector<InputEventPtr> events;
    };
    // Interface actions first, then the game's. Only keyboard events: joypad bindings are
    // per device and the game adds them for the pads that may drive actions.
    const Def defs[] = {
        {"ui_accept", {key(Key::ENTER), key(Key::KP_ENTER)}},
        {"ui_select", {key(Key::SPACE)}},
        {"ui_cancel", {key(Key::ESCAPE)}},
        {"ui_focus_next", {key(Key::TAB)}},
        {"ui_focus_prev", {key(Key::TAB, InputEventWithModifiers::SHIFT_MASK)}},
        {"ui_left", {key(Key::LEFT)}},
        {"ui_right", {key(Key::RIGHT)}},
        {"ui_up", {key(Key::UP)}},
        {"ui_down", {key(Key::DOWN)}},
        {"ui_page_up", {key(Key::PAGEUP)}},
        {"ui_page_down", {key(Key::PAGEDOWN)}},
        {"ui_home", {key(Key::HOME)}},
        {"ui_end", {key(Key::END)}},
    };
    // The action must exist before its events, because action_add_event refuses unknown names.
    // Since extra modifiers are tolerated, Shift+Tab matches ui_focus_next as well as
    // ui_focus_prev; code that handles both should test ui_focus_prev first.
    for (const Def& d : defs) {
        add_action(d.name);
        for (const InputEventPtr& e : d.events) action_add_event(d.name, e);
    }
    // Four names, ui_up, ui_down, ui_left and ui_right, already exist with their arrow keys, and
    // the check avoids a warning for each. The others, such as "dash", start without bindings.
    for (const DefaultBinding& b : default_game_bindings())
        if (!has_action(b.action)) add_action(b.action);
    // Pressed by the world's touch buttons; no device binding.
    add_action("drop");
}

bool InputMap::has_action(std::string_view action) const { return find(action) != nullptr; }

std::vector<std::string> InputMap::get_actions() const {
    std::vector<std::string> out;
    out.reserve(actions_.size());
    for (const Action& a : actions_) out.push_back(a.name);
    return out;
}

void InputMap::add_action(std::string_view action, double deadzone) {
    if (action.empty()) {
        log::error("InputMap: an action needs a name");
        return;
    }
    // An existing action keeps its dead zone and bindings; the value passed here is not applied.
    // Use action_set_deadzone to change it.
    if (has_action(action)) {
        log::warning("InputMap: action \"" + std::string(action) + "\" already exists");
        return;
    }
    actions_.push_back({std::string(action), deadzone, {}});
    ++version_;
}

void InputMap::erase_action(std::string_view action) {
    auto it = std::find_if(actions_.begin(), actions_.end(), [&](const Action& a) { return a.name == action; });
    if (it == actions_.end()) {
        log::warning("InputMap: cannot erase unknown action \"" + std::string(action) + "\"");
        return;
    }
    actions_.erase(it);
    ++version_;
}

double InputMap::action_get_deadzone(std::string_view action) const {
    const Action* a = find(action);
    // An unknown action yields the default without a log entry, unlike the setter.
    return a ? a->deadzone : DEFAULT_DEADZONE;
}

void InputMap::action_set_deadzone(std::string_view action, double deadzone) {
    Action* a = find(action);
    if (!a) {
        log::error("InputMap: unknown action \"" + std::string(action) + "\" (add_action first)");
        return;
    }
    a->deadzone = deadzone;
    ++version_;
}

void InputMap::action_add_event(std::string_view action, const InputEventPtr& event) {
    Action* a = find(action);
    if (!a) {
        log::error("InputMap: unknown action \"" + std::string(action) + "\" (add_action first)");
        return;
    }
    if (!event) {
        log::error("InputMap: null event for action \"" + std::string(action) + "\"");
        return;
    }
    // Adding a binding twice is a silent no-op that leaves version_ unchanged. Equality is that of
    // matches, so the release of a key counts as a duplicate of its press.
    for (const InputEventPtr& e : a->events)
        if (e->matches(*event)) return;
    // Stores a copy, so the caller may go on using or changing its event without altering the
    // binding.
    a->events.push_back(event->duplicate());
    ++version_;
}

bool InputMap::action_has_event(std::string_view action, const InputEvent& event) const {
    const Action* a = find(action);
    if (!a) return false;
    for (const InputEventPtr& e : a->events)
        if (e->matches(event)) return true;
    return false;
}

void InputMap::action_erase_event(std::string_view action, const InputEvent& event) {
    Action* a = find(action);
    if (!a) return;
    // Removing the first match is enough, since action_add_event keeps equal bindings out. An
    // unknown action or binding is ignored without a log entry.
    auto it =
        std::find_if(a->events.begin(), a->events.end(), [&](const InputEventPtr& e) { return e->matches(event); });
    if (it != a->events.end()) {
        a->events.erase(it);
        ++version_;
    }
}

void InputMap::action_erase_events(std::string_view action) {
    Action* a = find(action);
    if (!a || a->events.empty()) return;
    a->events.clear();
    ++version_;
}

// The vector is a copy but the events in it are shared with the map: changing one changes the live
// binding and does not raise version_. Call duplicate() first to edit one.
std::vector<InputEventPtr> InputMap::get_action_list(std::string_view action) const {
    const Action* a = find(action);
    return a ? a->events : std::vector<InputEventPtr>{};
}

std::vector<InputEventPtr> InputMap::get_action_list(std::string_view action, InputEventKind kind) const {
    std::vector<InputEventPtr> out;
    if (const Action* a = find(action))
        for (const InputEventPtr& e : a->events)
            if (e->kind() == kind) out.push_back(e);
    return out;
}

std::optional<ActionMatch> InputMap::event_get_action_status(const InputEvent& event, std::string_view action) const {
    // An action event names its action directly, so it needs no binding and works even for a name
    // the map does not hold. Its strength is passed on as given.
    if (const auto* ae = event.as<InputEventAction>()) {
        if (ae->action != action) return std::nullopt;
        return ActionMatch{ae->pressed, ae->pressed ? ae->strength : 0.0};
    }
    const Action* a = find(action);
    if (!a) return std::nullopt;
    std::optional<ActionMatch> best;
    for (const InputEventPtr& b : a->events) {
        // Skips bindings of other kinds early; a key binding has nothing to say about a joypad
        // event.
        if (b->kind() != event.kind()) continue;
        auto m = event.action_match(*b, a->deadzone);
        if (!m) continue;
        // A press beats a release, and among equals the higher strength wins. If an action is
        // bound to both directions of an axis, a value of 0.8 gives a release from the -1 binding
        // and a press from the 1 binding; the press must win whichever was added first.
        if (!best || (m->pressed && !best->pressed) || (m->pressed == best->pressed && m->strength > best->strength))
            best = m;
    }
    return best;
}

}  // namespace engine
