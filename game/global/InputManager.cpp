#include "game/global/InputManager.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/strings.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/range.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Integration.hpp"
#include "game/global/Singletons.hpp"

namespace game {

using engine::Input;

namespace {

constexpr double JOY_DEADZONE_CEILING_SET = 0.9;

bool is_console() { return engine::os::get_name() == names::OS_CONSOLE; }

// Where a device switch within a few frames is swallowed: several pads are held at once there
// (shared play on the console, phones with attached pads), and a resting stick of the other
// pad must not steal the prompts.
bool gates_device_switch() {
    const std::string os = engine::os::get_name();
    return os == names::OS_CONSOLE || os == "Android";
}

std::string keyboard_icon(std::string_view file) {
    return std::string(InputManager::ICON_ROOT) + "keyboard_keys/" + std::string(file);
}

}  // namespace

const std::array<const char*, 16> InputManager::BUTTON_INDEX_MAP = {
    "button_a",     "button_b",     "button_x",      "button_y",      "shoulder_l",    "shoulder_r",
    "trigger_l",    "trigger_r",    "stick_click_l", "stick_click_r", "button_select", "button_start",
    "stick_dpad_n", "stick_dpad_s", "stick_dpad_w",  "stick_dpad_e",
};

VREGISTER(InputManager)

void InputManager::bind(engine::ClassBuilder<InputManager>& b) {
    b.field("input_device", &InputManager::input_device);
    b.field("current_device_index", &InputManager::current_device_index);
    b.field("input_changed_frame", &InputManager::input_changed_frame);
    b.field("JOY_DEADZONE_FLOOR", &InputManager::JOY_DEADZONE_FLOOR);
    b.field("JOY_DEADZONE_CEILING", &InputManager::JOY_DEADZONE_CEILING);
    b.field("lock_input", &InputManager::lock_input);
    b.field("mouse_active_timer", &InputManager::mouse_active_timer);
    b.method("get_input_action_icon_path", &InputManager::get_icon_path_bound, {engine::Variant()});
    b.method("get_joy_name_from_device", &InputManager::get_joy_name_bound);
    b.method("get_short_joy_name", &InputManager::get_short_joy_name_bound);
}

InputManager& InputManager::get() {
    return Singletons::expect<InputManager>(
        "InputManager::get() before the singletons were added; use InputManager::try_get() where it may be absent");
}

InputManager* InputManager::try_get() { return Singletons::find<InputManager>(); }

InputManager::InputManager() : icon_source_(*this) {
    set_name(names::INPUT_MANAGER);
    // Menus run under the tree pause; their prompts and stick steps must too.
    set_pause_mode(engine::PauseMode::PROCESS);
}

InputManager::~InputManager() {
    if (joy_listener_) Input::get().remove_joy_connection_listener(joy_listener_);
    Singletons::remove<PromptIconSource>(icon_source_);
    Singletons::remove(*this);
}

void InputManager::_enter_tree() {
    Input& input = Input::get();
    input.set_custom_mouse_cursor(MOUSE_REGULAR, engine::CursorShape::ARROW, {0, 0});
    input.set_custom_mouse_cursor(MOUSE_CROSS, engine::CursorShape::CROSS, {20, 20});
    if (is_console()) input_device = "switch";
    if (!joy_listener_)
        joy_listener_ = input.add_joy_connection_listener(
            [this](int device, bool connected) { on_joy_connection_changed(device, connected); });
    // The manager sees every event before any node's _input: the game's nodes lie after it
    // in the tree and would otherwise get a press it swallows.
    if (engine::SceneTree* tree = get_tree()) {
        engine::Handle<InputManager> self(this);
        tree->first_input_hook = [self](const engine::InputEvent& event) {
            if (InputManager* m = self.get()) m->on_input(event);
        };
    }
    if (Config* config = Config::try_get(); config && !config_connected_) {
        config_connected_ = true;
        config->connect(names::CONFIG_CHANGED, this, &InputManager::on_config_changed);
    }
    apply_settings();
}

void InputManager::_exit_tree() {
    if (engine::SceneTree* tree = get_tree()) tree->first_input_hook = nullptr;
    if (joy_listener_) {
        Input::get().remove_joy_connection_listener(joy_listener_);
        joy_listener_ = 0;
    }
}

void InputManager::apply_settings() {
    if (Config* config = Config::try_get())
        JOY_DEADZONE_FLOOR = config->get_setting(names::SYSTEM, "joydeadzone", JOY_DEADZONE_FLOOR).to_float();
    JOY_DEADZONE_CEILING = JOY_DEADZONE_CEILING_SET;
}

void InputManager::on_config_changed() { apply_settings(); }

void InputManager::on_joy_connection_changed(int device, bool connected) {
    Helper::debug_output("input device " + std::to_string(device) + (connected ? " connected" : " disconnected"), 2);
    // A pad pulled out while its stick was pushed never reports the stick's return: let go of
    // the step lock, or the menus would take no stick step from the next pad.
    if (!connected && device == current_device_index) lock_input = false;
}

// ---- every frame

void InputManager::_process(double delta) {
    engine::Engine* e = engine::Engine::try_get();
    const double real = e ? e->get_real_delta() : delta;

    // Cursor auto-hide: the cursor goes at the first frame after 3 s without mouse use.
    Input& input = Input::get();
    if (input.get_mouse_mode() == engine::MouseMode::VISIBLE) {
        if (mouse_active_timer < 0) input.set_mouse_mode(engine::MouseMode::HIDDEN);
        else mouse_active_timer -= real;
    }
    step_focus();
}

void InputManager::step_focus() {
    Input& input = Input::get();
    const engine::Vector2 stick(input.get_joy_axis(current_device_index, 0),
                                input.get_joy_axis(current_device_index, 1));
    const double length = stick.length();
    if (length <= JOY_DEADZONE_FLOOR) {
        lock_input = false;
        return;
    }
    if (length <= JOY_DEADZONE_CEILING || lock_input) return;
    // The lock is taken even when no component passes the ceiling (a diagonal push): the stick
    // has to come back to neutral before the next step.
    lock_input = true;
    engine::SceneTree* tree = get_tree();
    engine::Gui* gui = tree ? engine::Gui::of(tree) : nullptr;
    engine::Control* focus = gui ? gui->get_focus_owner() : nullptr;
    if (!focus) return;
    const double c = JOY_DEADZONE_CEILING;
    auto* range = dynamic_cast<engine::Range*>(focus);
    // Vertical steps win over horizontal ones.
    if (stick.y < -c) {
        gui->navigate(focus, engine::Control::FOCUS_TOP);
    } else if (stick.y > c) {
        gui->navigate(focus, engine::Control::FOCUS_BOTTOM);
    } else if (stick.x < -c) {
        if (range) range->set_value(range->get_value() - range->get_step());
        else gui->navigate(focus, engine::Control::FOCUS_LEFT);
    } else if (stick.x > c) {
        if (range) range->set_value(range->get_value() + range->get_step());
        else gui->navigate(focus, engine::Control::FOCUS_RIGHT);
    }
}

// ---- every input event, before the pre-pass

void InputManager::on_input(const engine::InputEvent& event) {
    if (!swallowed_release_.empty() && event.is_action_released(swallowed_release_)) {
        swallowed_release_.clear();
        if (get_tree()) get_tree()->set_input_as_handled();
        return;
    }
    const bool console = is_console();
    std::string kind = input_device;

    const bool mouse_button = event.as<engine::InputEventMouseButton>() != nullptr;
    const bool mouse_motion = event.as<engine::InputEventMouseMotion>() != nullptr;
    if (mouse_button || mouse_motion) {
        Input& input = Input::get();
        if (input.get_mouse_mode() != engine::MouseMode::VISIBLE) input.set_mouse_mode(engine::MouseMode::VISIBLE);
        mouse_active_timer = MOUSE_INAVTIVE_TIME;
    }

    const auto* motion = event.as<engine::InputEventJoypadMotion>();
    if (mouse_button || event.as<engine::InputEventKey>()) {
        kind = console ? "switch" : "keys";
    } else if (event.as<engine::InputEventJoypadButton>() ||
               (motion && std::abs(motion->axis_value) > JOY_DEADZONE_FLOOR)) {
        const int device = event.device();
        if (device != current_device_index) {
            const int64_t frame = get_tree() ? int64_t(get_tree()->get_frame()) : 0;
            if (gates_device_switch() && frame - input_changed_frame <= DEVICE_SWITCH_FRAMES) {
                if (get_tree()) get_tree()->set_input_as_handled();
                return;
            }
            current_device_index = device;
            input_changed_frame = frame;
        }
        kind = get_short_joy_name(get_joy_name_from_device(device));
    }
    if (kind != input_device) input_device = kind;
}

// ---- names and icons

std::string InputManager::get_joy_name_from_device(int index) const {
    std::string name;
    if (Integration* integration = Integration::try_get()) name = integration->get_input_device(index);
    if (name.empty()) name = Input::get().get_joy_name(index);
    return engine::str::to_lower(name);
}

std::string InputManager::get_short_joy_name(const std::string& name) {
    using engine::str::match;
    if (match(name, "*xbox*") || engine::str::begins_with(name, "x360")) return "xbox";
    if (match(name, "ps*controller") || match(name, "*dualshock*") || match(name, "*playstation*") ||
        match(name, "*wireless*"))
        return "playstation";
    if (match(name, "*steam*")) return "steam";
    if (match(name, "*switch*")) return "switch";
    return "xbox";
}

std::string InputManager::get_input_action_icon_path(const std::string& action, const std::string& icon_folder) const {
    std::string folder = icon_folder;
    if (folder.empty()) folder = input_device == "keys" ? "keys" : input_device + "_buttons";
    Config* config = Config::try_get();

    if (folder == "keys") {
        if (action == "ui_accept") return keyboard_icon("key_return.png");
        if (action == "ui_cancel") return keyboard_icon("key_escape.png");
        if (config) {
            const engine::Variant stored = config->get_setting(names::KEY_INPUT, action);
            // Only names of the key table have a picture; anything else is unknown.
            if (stored.is_string() && engine::key_from_name(stored.to_string()) != engine::Key::NONE)
                return keyboard_icon("key_" + engine::str::to_lower(stored.to_string()) + ".png");
        }
        return KEY_UNKNOWN;
    }

    // The console confirms with the right face button and cancels with the bottom one; its
    // pictures are named by position, so its confirm is button_b and its cancel button_a.
    const bool console = is_console();
    const std::string base = std::string(ICON_ROOT) + folder + "/";
    if (action == "ui_accept")
        return console ? std::string(ICON_ROOT) + "switch_buttons/button_b.png" : base + "button_a.png";
    if (action == "ui_cancel")
        return console ? std::string(ICON_ROOT) + "switch_buttons/button_a.png" : base + "button_b.png";
    if (config) {
        const engine::Variant stored = config->get_setting(names::JOY_INPUT, action);
        if (stored.is_num()) {
            const int64_t button = stored.to_int();
            if (button >= 0 && button < int64_t(BUTTON_INDEX_MAP.size()))
                return base + BUTTON_INDEX_MAP[size_t(button)] + ".png";
        }
    }
    return KEY_UNKNOWN;
}

}  // namespace game
