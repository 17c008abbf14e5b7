/*
 * Captures new bindings for actions, stores them in Config and draws the matching icons; a second
 * panel shows the prompts of the device in use. A capture moves through three stages: capturing_
 * collects events in pending_, examine_next_frame() stores the first usable one, and settling_
 * then swallows input for a short time before the input map is rebuilt. After that, taken_ may
 * keep the input hook on for one release. The name of a row node serves as the action's key in
 * Config, as part of its node path and, in capitals, as part of its translation key.
 */
#include "game/global/UI/InputList.hpp"

#include <cctype>

#include "engine/core/resource_loader.hpp"
#include "engine/gui/base_button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/scroll_bar.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/input/key.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Integration.hpp"
#include "game/global/UI/Settings.hpp"

namespace game {

using engine::TranslationServer;

VREGISTER(InputList)
VREGISTER(InputOverview)

namespace {

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char can hold for bytes outside ASCII.
std::string upper(const std::string& s) {
    std::string out;
    for (char ch : s) out += char(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// An empty path clears the icon, while a missing row or field is ignored. That lets callers walk
// whole Config sections even when some actions have no row here.
void show_icon(engine::Node* row, const char* field, const std::string& path) {
    auto* rect = row ? row->get_node_as<engine::TextureRect>(field) : nullptr;
    if (!rect) return;
    rect->set_texture(path.empty() ? nullptr : engine::ResourceLoader::load_as<engine::Texture>(path));
}

// These children of the container are commands and not actions; without this test _ready() could
// wire them to start a capture under their own name.
bool is_fixed_button(const std::string& name) {
    return name == "Back" || name == "SetDefaults" || name == "SetController";
}

}  // namespace

const std::vector<std::string>& InputList::ACTIONS() {
    static const std::vector<std::string> actions = {"interact", "dash",    "backpack",    "ui_up",
                                                     "ui_down",  "ui_left", "ui_right",    "menu",
                                                     "map",      "ui_next", "ui_previous", "quick_grab"};
    return actions;
}

void InputList::bind(engine::ClassBuilder<InputList>& b) {
    b.method("_on_SetDefaults_pressed", &InputList::_on_SetDefaults_pressed);
    b.method("_on_SetController_pressed", &InputList::_on_SetController_pressed);
    b.method("_set_input_images", &InputList::_set_input_images);
}

void InputList::_ready() {
    set_process_input(false);
    set_process(false);
    // Kept as a raw pointer for _process(), which does nothing while it is null.
    if (auto* scroll = get_node_as<engine::ScrollContainer>("Scroll")) scroll_ = scroll->get_v_scrollbar();
    if (Node* container = get_node_or_null(CONTAINER)) {
        for (Node* row : container->get_children_list()) {
            if (is_fixed_button(std::string(row->get_name())) || row->get_child_count() == 0) continue;
            auto* button = dynamic_cast<engine::BaseButton*>(row->get_child(0));
            if (!button) continue;
            // The callback holds a handle and not the pointer, so a press after the row is gone
            // finds null and does nothing.
            engine::Handle<Node> handle(row);
            button->connect_fn("pressed", this, [this, handle](const engine::Variant*, int) {
                if (Node* r = handle.get()) _on_action_pressed(r);
            });
        }
    }
    connect("visibility_changed", this, &InputList::on_visibility_changed);
}

// The columns are hidden but the SetController button is removed from the tree, so a later call
// with the other value does not bring it back.
void InputList::adapt_to_platform(bool console) {
    Node* container = get_node_or_null(CONTAINER);
    if (!container) return;
    if (!console) {
        if (Node* button = container->get_node_or_null("SetController")) container->remove_child(button);
        return;
    }
    for (Node* row : container->get_children_list()) {
        for (const char* field : {"keyicon", "mouseicon"})
            if (auto* c = row->get_node_as<engine::Control>(field)) c->hide();
    }
}

void InputList::on_visibility_changed() {
    const bool shown = is_visible_in_tree();
    // The per-frame work is only the scroll marker, so it runs only while the panel can be seen.
    set_process(shown);
    if (shown) _set_input_images();
}

void InputList::_process(double) {
    auto* marker = get_node_as<engine::Control>("EndMarker");
    if (!marker || !scroll_) return;
    // Shows the marker while more than 10 units remain below the view. With a page of 300 and a
    // maximum of 510, a value of 190 gives 490 < 500 and shows it; at 200 the sum is 500 and it
    // hides.
    marker->set_visible(scroll_->get_page() + scroll_->get_value() < scroll_->get_max() - 10);
}

// --- icons

void InputList::_set_input_images() {
    Config& config = Config::get();
    for (const auto& [action, _] : config.get_section(names::KEY_INPUT)) set_key_image(action.to_string());
    for (const auto& [action, _] : config.get_section(names::JOY_INPUT)) set_button_image(action.to_string());
    set_mouse_images();
}

void InputList::set_key_image(const std::string& action) {
    InputManager* im = InputManager::try_get();
    if (!im) return;
    show_icon(get_node_or_null(std::string(CONTAINER) + "/" + action), "keyicon",
              im->get_input_action_icon_path(action, "keys"));
}

// Returns a bare kind such as "xbox"; set_button_image() appends "_buttons" to get the icon
// folder, here "xbox_buttons". The fallbacks keep the pad column filled even when the keyboard is
// in use and no pad is named.
std::string InputList::joypad_folder() {
    InputManager* im = InputManager::try_get();
    if (!im) return "xbox";
    if (im->input_device != "keys") return im->input_device;
    const std::string name = im->get_joy_name_from_device(0);
    return name.empty() ? "xbox" : InputManager::get_short_joy_name(name);
}

void InputList::set_button_image(const std::string& action) {
    InputManager* im = InputManager::try_get();
    if (!im) return;
    show_icon(get_node_or_null(std::string(CONTAINER) + "/" + action), "joyicon",
              im->get_input_action_icon_path(action, joypad_folder() + "_buttons"));
}

// Empty and "keep" differ for the caller: 0 gives an empty path, which blanks the icon, while
// "keep" makes set_mouse_images() skip the row.
std::string InputList::mouse_icon_path(int64_t button) {
    switch (button) {
        case 0: return "";
        case 1: return MOUSE_LEFT;
        case 2: return MOUSE_RIGHT;
        case 3:
        case 4:
        case 5: return MOUSE_CENTER;
        default: return "keep";
    }
}

// Refreshes every stored mouse action and not just the captured one, because a capture can also
// take the button away from another action, whose icon must then go blank.
void InputList::set_mouse_images() {
    Node* container = get_node_or_null(CONTAINER);
    if (!container) return;
    const engine::Dictionary mouse = Config::get().get_section(names::MOUSE_INPUT);
    for (const auto& [action, button] : mouse) {
        const std::string path = mouse_icon_path(button.to_int());
        // Buttons above 5 are bound but have no icon: the row keeps what it showed.
        if (path == "keep") continue;
        show_icon(container->get_node_or_null(action.to_string()), "mouseicon", path);
    }
}

// --- capture

void InputList::_on_action_pressed(engine::Node* row) {
    // Refuses a second capture while one waits or settles, since curr_action_ and pending_ serve a
    // single capture at a time.
    if (!row || capturing_ || settling_) return;
    curr_action_ = std::string(row->get_name());
    Helper::debug_output("Choose input: " + curr_action_, 2);
    capturing_ = true;
    pending_.clear();
    // Drops a release still awaited from an earlier capture, which would otherwise be matched
    // after this one ends without taking a key or button.
    taken_.reset();
    set_process_input(true);
    // The wheel column below hears events before this list; a wheel notch is a binding now.
    if (Node* container = get_node_or_null(CONTAINER)) container->set_process_input(false);
    if (Effects* fx = Effects::try_get()) fx->trigger_event("set_new_input");
}

// Events are only collected here and judged a frame later by examine_next_frame(). The handled
// mark is set at once, because by then the event would already have reached the other listeners.
void InputList::_input(const engine::InputEvent& event) {
    engine::SceneTree* tree = get_tree();
    if (capturing_ || settling_) {
        if (tree) tree->set_input_as_handled();
        if (!capturing_) return;  // the settling time takes everything and drops it
        Helper::debug_output(event.as_text(), 3);
        // Stored as a duplicate because the event is lent by reference for this call, while the
        // queue is read in a later frame.
        pending_.push_back(event.duplicate());
        // One examination serves the whole batch: events that arrive before it runs join pending_
        // without starting another coroutine.
        if (!examining_) {
            examining_ = true;
            start(examine_next_frame());
        }
        return;
    }
    // Reached only when no capture is active. Events other than the awaited release pass on
    // untouched, and once it comes the hook switches itself off.
    if (taken_ && is_release_of_taken(event)) {
        if (tree) tree->set_input_as_handled();
        taken_.reset();
        set_process_input(false);
    }
}

// Requires taken_ to be set, as it is dereferenced without a test. The kinds must agree before the
// codes are compared: pad button 1 going up does not match a captured mouse button 1.
bool InputList::is_release_of_taken(const engine::InputEvent& event) const {
    if (event.is_pressed()) return false;
    if (const auto* k = event.as<engine::InputEventKey>())
        if (const auto* t = taken_->as<engine::InputEventKey>()) return k->keycode == t->keycode;
    if (const auto* j = event.as<engine::InputEventJoypadButton>())
        if (const auto* t = taken_->as<engine::InputEventJoypadButton>()) return j->button_index == t->button_index;
    if (const auto* m = event.as<engine::InputEventMouseButton>())
        if (const auto* t = taken_->as<engine::InputEventMouseButton>()) return m->button_index == t->button_index;
    return false;
}

engine::Task<void> InputList::examine_next_frame() {
    co_await engine::wait_frames(1);
    // Cleared before the batch is judged. If it holds nothing usable, such as a key release, the
    // capture goes on and the next event can start a new examination.
    examining_ = false;
    if (!capturing_) co_return;
    std::vector<engine::InputEventPtr> events;
    // The swap empties the queue, so events are judged once and later ones form a new batch.
    events.swap(pending_);
    for (const engine::InputEventPtr& e : events) {
        const Taken taken = examine(*e);
        if (taken == Taken::NONE) continue;
        // The first usable event ends the wait; the rest of it is dropped.
        if (taken != Taken::TOUCH) taken_ = e;
        finish_capture(taken != Taken::TOUCH);
        co_return;
    }
}

// Stores the binding for curr_action_ and reports which kind of input was used; NONE keeps the
// capture waiting. Just one kind is replaced: taking a pad button leaves the action's key and
// mouse button as they were.
InputList::Taken InputList::examine(const engine::InputEvent& event) {
    Config& config = Config::get();
    if (const auto* k = event.as<engine::InputEventKey>()) {
        // Releases and repeats are passed over, so letting go of the key that pressed the row, or
        // still holding it, does not bind it.
        if (!k->pressed || k->echo) return Taken::NONE;
        Helper::debug_output("Key pressed: " + event.as_text(), 1);
        config.set_setting(names::KEY_INPUT, curr_action_, engine::key_to_name(k->keycode));
        set_key_image(curr_action_);
        return Taken::KEY;
    }
    if (const auto* j = event.as<engine::InputEventJoypadButton>()) {
        if (!j->pressed) return Taken::NONE;
        Helper::debug_output("Joypad Button pressed: " + std::to_string(j->button_index), 1);
        config.set_setting(names::JOY_INPUT, curr_action_, int64_t(j->button_index));
        set_button_image(curr_action_);
        return Taken::JOY;
    }
    if (const auto* m = event.as<engine::InputEventMouseButton>()) {
        if (!m->pressed) return Taken::NONE;
        Helper::debug_output("Mouse Button pressed: " + std::to_string(m->button_index), 1);
        // Works on a copy, so the stored section is not changed while it is walked, and writes it
        // back in one go. A button belongs to one action: if interact has 1 and dash has 2,
        // capturing 1 for dash leaves interact at 0 and dash at 1. Capturing the button an action
        // already has clears it and then sets it again.
        engine::Dictionary mouse = config.get_section(names::MOUSE_INPUT).duplicate();
        for (const auto& [action, button] : config.get_section(names::MOUSE_INPUT).entries())
            if (button.to_int() == m->button_index) mouse.set(action, int64_t(0));
        mouse.set(curr_action_, int64_t(m->button_index));
        config.set_section(names::MOUSE_INPUT, mouse);
        set_mouse_images();
        return Taken::MOUSE;
    }
    // A touch cannot become a binding, but on a touch-only device nothing else can end the
    // wait: it ends the capture with the bindings unchanged.
    if (const auto* t = event.as<engine::InputEventScreenTouch>(); t && t->pressed) return Taken::TOUCH;
    return Taken::NONE;
}

// Takes over from examine_next_frame() once an event has ended the wait. rebuild is false after a
// touch, when no binding changed and neither the duplicate check nor a new input map is needed.
void InputList::finish_capture(bool rebuild) {
    capturing_ = false;
    // Set in the same call that clears capturing_, so there is no gap in which the captured press
    // could act on the panel or start another capture.
    settling_ = true;
    if (Node* container = get_node_or_null(CONTAINER)) container->set_process_input(true);
    if (rebuild) _check_doubles();
    if (Effects* fx = Effects::try_get()) fx->trigger_event("new_input_set");
    start(settle(curr_action_, rebuild));
}

// The action is passed by value, so the coroutine owns its text across the wait and does not
// depend on curr_action_.
engine::Task<void> InputList::settle(std::string action, bool rebuild) {
    co_await engine::wait_seconds(SETTLE_TIME, engine::WAIT_UNSCALED);
    settling_ = false;
    // Still listening only to take the release of what was captured.
    set_process_input(bool(taken_));
    // The focus returns to the row and its button is popped up, ready for another press.
    if (auto* button = get_node_as<engine::BaseButton>(std::string(CONTAINER) + "/" + action + "/Button")) {
        button->grab_focus();
        button->set_pressed(false);
    }
    // The map is rebuilt only after the wait, so the new binding does not act as a game action
    // while its own press is still being swallowed.
    if (rebuild) Config::get()._build_input_map();
}

// --- duplicates

std::string InputList::duplicate_text(std::string* first_action) {
    Config& config = Config::get();
    for (const char* section : {names::KEY_INPUT, names::JOY_INPUT}) {
        const engine::Dictionary bindings = config.get_section(section);
        for (const std::string& a : ACTIONS()) {
            if (!bindings.has(a)) continue;
            for (const std::string& b : ACTIONS()) {
                if (b == a || !bindings.has(b)) continue;
                if (bindings.get(a).to_string() != bindings.get(b).to_string()) continue;
                if (first_action) *first_action = a;
                return TranslationServer::tr("G_DOUBLE_INPUT") + " " + TranslationServer::tr("G_" + upper(a)) + "|" +
                       TranslationServer::tr("G_" + upper(b));
            }
        }
    }
    return "";
}

// Runs after the binding is stored, so a duplicate is reported but stays in force. The warning
// sits beside the row of the first action of the pair, or beside the panel if that row is not
// found.
void InputList::_check_doubles() {
    std::string action;
    const std::string text = duplicate_text(&action);
    if (text.empty()) return;
    engine::Vector2 at = get_global_position();
    if (auto* row = get_node_as<engine::Control>(std::string(CONTAINER) + "/" + action))
        at = row->get_global_position();
    if (auto* settings = dynamic_cast<Settings*>(get_parent()))
        settings->show_warning(text, at + engine::Vector2(140, 20));
}

// --- defaults and the controller set-up

void InputList::_on_SetDefaults_pressed() {
    // Defaults are laid over a copy of each stored section, so stored actions without a default
    // survive. The map and the icons follow after all three sections are written and thus see the
    // complete set.
    Config& config = Config::get();
    for (const char* section : {names::KEY_INPUT, names::JOY_INPUT, names::MOUSE_INPUT}) {
        engine::Dictionary stored = config.get_section(section).duplicate();
        for (const auto& [action, value] : config.DEFAULT_INPUT.get(section, engine::Dictionary()).to_dictionary())
            stored.set(action, value);
        config.set_section(section, stored);
    }
    config._build_input_map();
    _set_input_images();
    Helper::debug_output("input set to default", 1);
}

void InputList::_on_SetController_pressed() {
    if (Integration* integration = Integration::try_get()) integration->set_controllers();
}

// --- the overview

void InputOverview::bind(engine::ClassBuilder<InputOverview>& b) { b.method("refresh", &InputOverview::refresh); }

// Connected before hide(), so the handler also hears that change, but it refreshes only when the
// panel is visible.
void InputOverview::_ready() {
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &InputOverview::refresh);
    connect("visibility_changed", this, &InputOverview::on_visibility_changed);
    refresh();
    hide();
}

void InputOverview::on_visibility_changed() {
    if (is_visible()) refresh();
}

void InputOverview::refresh() {
    InputManager* im = InputManager::try_get();
    if (!im) return;
    // Follows the device in use with no fallback, unlike InputList::joypad_folder(): "keys" stays
    // as it is, and "xbox" becomes "xbox_buttons".
    const std::string folder = im->input_device == "keys" ? "keys" : im->input_device + "_buttons";
    if (Node* icons = get_node_or_null("Icons"))
        for (Node* child : icons->get_children_list())
            show_icon(icons, std::string(child->get_name()).c_str(),
                      im->get_input_action_icon_path(std::string(child->get_name()), folder));
    if (Node* labels = get_node_or_null("Labels"))
        for (Node* child : labels->get_children_list())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                label->set_text(TranslationServer::tr("G_" + upper(std::string(child->get_name()))));
}

}  // namespace game
