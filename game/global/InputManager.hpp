#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/scene/node.hpp"
#include "game/global/PromptIconSource.hpp"

namespace game {

// Keeps track of the input device the player used last, so that every prompt shows the right
// button art and the protagonist reads the right joypad; picks the prompt icon of an action;
// lets the left stick move the focus in menus one step per push; hides the mouse cursor 3 s
// after the last mouse use and installs the game's two cursors.
//
// It sees every input event in the input pre-pass, before the interface, and keeps working
// under the tree pause, when the menus are open. Its timers run on real time. It emits no
// signal: readers look at `input_device` when they draw a prompt.
class InputManager : public engine::Node {
    VCLASS(InputManager, engine::Node)
public:
    static constexpr double MOUSE_INAVTIVE_TIME = 3.0;
    static constexpr const char* MOUSE_REGULAR = "global/UI/assets/mouse/pointer_general.png";
    static constexpr const char* MOUSE_CROSS = "global/UI/assets/mouse/pointer_aim.png";
    // Icon names of the joypad buttons by button number.
    static const std::array<const char*, 16> BUTTON_INDEX_MAP;
    static constexpr const char* ICON_ROOT = "global/UI/assets/";
    static constexpr const char* KEY_UNKNOWN = "global/UI/assets/keyboard_keys/key_unknown.png";
    // A device other than the active one is taken on the console and on Android only when
    // more than this many frames have passed since the last change.
    static constexpr int DEVICE_SWITCH_FRAMES = 5;

    InputManager();
    ~InputManager() override;
    static void bind(engine::ClassBuilder<InputManager>& b);
    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static InputManager& get();
    static InputManager* try_get();

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    // Every input event, before any node's _input (the tree's first input hook): the device
    // kind, the active pad, the cursor, and on the console a second pad's press swallowed.
    void on_input(const engine::InputEvent& event);
    // The next release of `action` is marked handled here, before any node sees it (a skip's
    // held button must not also act once the skip is done). An empty name takes it back.
    void swallow_next_release(const std::string& action) { swallowed_release_ = action; }
    bool is_swallowing_release() const { return !swallowed_release_.empty(); }

    // "keys", "xbox", "playstation", "steam" or "switch". "switch" on the console, where the
    // keyboard and the mouse count as "switch" too.
    std::string input_device = "keys";
    // The joypad of the last joypad input that was taken.
    int current_device_index = 0;
    // The frame at which current_device_index last changed.
    int64_t input_changed_frame = 0;
    // A stick deflection at or below the floor is neutral; one beyond the ceiling (per
    // component) is a menu step. The ceiling is declared 0.7 and set to 0.9 at start.
    double JOY_DEADZONE_FLOOR = 0.2;
    double JOY_DEADZONE_CEILING = 0.7;
    // A stick step was taken and the stick has not been back to neutral since.
    bool lock_input = false;
    // Seconds until the cursor hides.
    double mouse_active_timer = MOUSE_INAVTIVE_TIME;

    // The resource path of the prompt icon of `action`. `icon_folder` is "keys", a joypad
    // folder ("xbox_buttons", ...) or empty for the active device's. Anything without an icon
    // gives key_unknown.png.
    std::string get_input_action_icon_path(const std::string& action, const std::string& icon_folder = "") const;
    // The lower-cased name of joypad `index`: the platform backend's name when it has one,
    // else the joypad's own.
    std::string get_joy_name_from_device(int index) const;
    // The device kind of a lower-cased joypad name.
    static std::string get_short_joy_name(const std::string& name);

    // Settings: the floor from system/joydeadzone, the ceiling 0.9.
    void apply_settings();

    // What Helper's text parsing asks for; the start-up registers it as the PromptIconSource.
    PromptIconSource& icon_source() { return icon_source_; }

private:
    // The prompt-icon side that Helper's text parsing asks for.
    class IconSource : public PromptIconSource {
    public:
        explicit IconSource(const InputManager& owner) : owner_(owner) {}
        std::string input_device() const override { return owner_.input_device; }
        std::string get_input_action_icon_path(const std::string& action) const override {
            return owner_.get_input_action_icon_path(action);
        }

    private:
        const InputManager& owner_;
    };

    void step_focus();
    void on_config_changed();
    void on_joy_connection_changed(int device, bool connected);

    // Bound forms.
    std::string get_icon_path_bound(std::string action, std::string folder) const {
        return get_input_action_icon_path(action, folder);
    }
    std::string get_joy_name_bound(int64_t index) const { return get_joy_name_from_device(int(index)); }
    std::string get_short_joy_name_bound(std::string name) const { return get_short_joy_name(name); }

    IconSource icon_source_;
    int joy_listener_ = 0;
    bool config_connected_ = false;
    std::string swallowed_release_;
};

}  // namespace game
