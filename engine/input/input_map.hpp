#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.hpp"

namespace engine {

// Named actions, in the order they were added, each with a dead zone and a list of
// bindings (key, mouse button, joypad button, joypad axis direction). Main thread only.
class InputMap {
public:
    static constexpr double DEFAULT_DEADZONE = 0.5;

    static InputMap& get();

    // Resets to the project's action set: the interface actions ("ui_accept", "ui_cancel",
    // the four directions, "ui_select", focus, page, home and end) with their keyboard
    // events, and the game's actions (the twelve configurable ones and "drop") without
    // events. The game's configurable bindings and every joypad binding are added by the
    // game's own map build on top of this reset; a default kept here would outlive a
    // rebinding, so the reset holds only what no player setting replaces.
    void load_from_project_settings();
    void clear();

    bool has_action(std::string_view action) const;
    std::vector<std::string> get_actions() const;
    // An existing action is left as it is (with a warning).
    void add_action(std::string_view action, double deadzone = DEFAULT_DEADZONE);
    void erase_action(std::string_view action);
    double action_get_deadzone(std::string_view action) const;
    void action_set_deadzone(std::string_view action, double deadzone);

    // Stores a copy of `event` as a binding; a binding the action already holds (see
    // InputEvent::matches) is not added twice. Unknown action: error, nothing added.
    void action_add_event(std::string_view action, const InputEventPtr& event);
    bool action_has_event(std::string_view action, const InputEvent& event) const;
    void action_erase_event(std::string_view action, const InputEvent& event);
    void action_erase_events(std::string_view action);
    // The action's bindings in the order added (empty for an unknown action).
    std::vector<InputEventPtr> get_action_list(std::string_view action) const;
    std::vector<InputEventPtr> get_action_list(std::string_view action, InputEventKind kind) const;

    // Whether `event` concerns `action`: an action event by name, any other event through
    // the action's bindings. When several bindings match, a pressed one wins, then the
    // strongest.
    std::optional<ActionMatch> event_get_action_status(const InputEvent& event, std::string_view action) const;
    bool event_is_action(const InputEvent& event, std::string_view action) const {
        return event_get_action_status(event, action).has_value();
    }

    // Bumped on every change; the polling state uses it to drop holds of removed bindings.
    uint64_t version() const { return version_; }

    // The game's twelve configurable actions with their default key name, joypad button
    // and mouse button (0 for none), in settings order.
    struct DefaultBinding {
        const char* action;
        const char* key;
        int joy_button;
        int mouse_button;
    };
    static const std::vector<DefaultBinding>& default_game_bindings();

    struct Action {
        std::string name;
        double deadzone = DEFAULT_DEADZONE;
        std::vector<InputEventPtr> events;
    };
    // Read access for the polling state, which walks every action per event.
    const std::vector<Action>& actions() const { return actions_; }

private:
    InputMap();
    Action* find(std::string_view action);
    const Action* find(std::string_view action) const;

    std::vector<Action> actions_;
    uint64_t version_ = 0;
};

}  // namespace engine
