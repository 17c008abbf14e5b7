#pragma once
#include <string>
#include <vector>

#include "engine/gui/control.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class ScrollBar;
}

namespace game {

// The rebinding panel of the settings screen (its child "InputList"): one row per
// configurable action with its key, pad button and mouse button icons. Pressing a row starts
// a capture: the next key, pad button or mouse button becomes that action's binding.
//
// While a capture waits, the list's input hook (a child of the settings screen, so it hears
// an event before the screen's own hook) takes every event, "ui_cancel", "menu", Escape and
// F11 included; the first usable one ends the capture and the others of the same wait are
// dropped, so one capture makes one write. The release of the captured key or button is taken
// too, so that binding Escape does not also leave the panel.
class InputList : public engine::Control {
    VCLASS(InputList, engine::Control)
public:
    static constexpr const char* CONTAINER = "Scroll/InputContainer";
    static constexpr const char* CONTAINER_FROM_SETTINGS = "InputList/Scroll/InputContainer";
    static constexpr const char* SET_DEFAULTS_FROM_SETTINGS = "InputList/Scroll/InputContainer/SetDefaults";
    static constexpr double SETTLE_TIME = 0.2;
    static constexpr const char* MOUSE_LEFT = "global/UI/assets/keyboard_keys/mouse_left.png";
    static constexpr const char* MOUSE_RIGHT = "global/UI/assets/keyboard_keys/mouse_right.png";
    static constexpr const char* MOUSE_CENTER = "global/UI/assets/keyboard_keys/mouse_center.png";
    // The configurable actions, in the order the duplicate check walks them.
    static const std::vector<std::string>& ACTIONS();

    static void bind(engine::ClassBuilder<InputList>& b);
    void _ready() override;
    void _input(const engine::InputEvent& event) override;
    void _process(double delta) override;

    // On the console the key and mouse columns go; elsewhere the controller set-up button goes.
    void adapt_to_platform(bool console);

    void _on_action_pressed(engine::Node* row);
    void _on_SetDefaults_pressed();
    void _on_SetController_pressed();
    void _set_input_images();
    void set_key_image(const std::string& action);
    void set_button_image(const std::string& action);
    void set_mouse_images();
    // The pad folder for the row icons: the device in use, or while that is the keyboard the
    // first pad's kind (else "xbox").
    static std::string joypad_folder();
    // The icon path for a stored mouse binding; empty for none, "keep" for buttons above 5.
    static std::string mouse_icon_path(int64_t button);
    // The warning of the first duplicate key (then pad button) pair, or empty.
    static std::string duplicate_text(std::string* first_action = nullptr);

    bool is_capturing() const { return capturing_; }
    const std::string& get_curr_action() const { return curr_action_; }

private:
    enum class Taken { NONE, KEY, JOY, MOUSE, TOUCH };
    Taken examine(const engine::InputEvent& event);
    engine::Task<void> examine_next_frame();
    engine::Task<void> settle(std::string action, bool rebuild);
    void finish_capture(bool rebuild);
    void _check_doubles();
    void on_visibility_changed();
    bool is_release_of_taken(const engine::InputEvent& event) const;

    std::string curr_action_;
    engine::ScrollBar* scroll_ = nullptr;
    bool capturing_ = false, examining_ = false, settling_ = false;
    std::vector<engine::InputEventPtr> pending_;
    // The release still to swallow after a capture took a key or button.
    engine::InputEventPtr taken_;
};

// A legend of prompt icons and labels for the device in use (scene "global/UI/InputOverview"):
// every child of Icons and of Labels is named by an action. Hidden until something shows it;
// refreshes on each showing and on every settings change.
class InputOverview : public engine::Control {
    VCLASS(InputOverview, engine::Control)
public:
    static void bind(engine::ClassBuilder<InputOverview>& b);
    void _ready() override;
    void refresh();

private:
    void on_visibility_changed();
};

}  // namespace game
