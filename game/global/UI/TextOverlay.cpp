/*
 * Shows a long text, or the feedback form, over the other screens and scrolls it. activate fills
 * the label, raises the overlay and turns input and processing on; deactivate reverses this,
 * returns the focus and emits the closed signal. Held directions scroll in _process, wheel and
 * drag events in _input, and both go through scroll_step, which keeps the fractional position.
 * open_ is the state that guards deactivate and _input.
 */
#include "game/global/UI/TextOverlay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/resource_loader.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/color_rect.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/scroll_bar.hpp"
#include "engine/gui/signal_names.hpp"
#include "engine/gui/texture_button.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

VREGISTER(TEXT_OVERLAY)

void TEXT_OVERLAY::bind(engine::ClassBuilder<TEXT_OVERLAY>& b) {
    // The two defaults belong to the last arguments, caller and type; the text has to be given.
    b.method("activate", &TEXT_OVERLAY::activate, {engine::Variant(), engine::Variant(int64_t(REGULAR))});
    b.method("deactivate", &TEXT_OVERLAY::deactivate);
    b.signal(CLOSED);
}

engine::RichTextLabel* TEXT_OVERLAY::text_label() const { return get_node_as<engine::RichTextLabel>("Text"); }
// Null when the label is missing, which its callers check for.
engine::ScrollBar* TEXT_OVERLAY::scroll() const {
    engine::RichTextLabel* t = text_label();
    return t ? t->get_v_scroll() : nullptr;
}

// Starts hidden and idle. The Exit button is refreshed now and again on each configuration change,
// and its press leads to the same deactivate as the closing actions.
void TEXT_OVERLAY::_ready() {
    hide();
    set_process(false);
    set_process_input(false);
    refresh_exit();
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &TEXT_OVERLAY::refresh_exit);
    if (auto* exit = get_node_as<engine::BaseButton>("Exit"))
        exit->connect(engine::gui::signals::PRESSED, this, &TEXT_OVERLAY::deactivate);
    if (auto* form = get_node_as<engine::Control>("FeedbackTracker")) form->hide();
}

// Sets the caption in the current language and the icon for the cancel action. When the input
// manager is absent or has no icon path, the button keeps the icon it had.
void TEXT_OVERLAY::refresh_exit() {
    auto* exit = get_node_as<engine::Button>("Exit");
    if (!exit) return;
    exit->set_text(engine::TranslationServer::tr("G_EXIT"));
    if (InputManager* im = InputManager::try_get()) {
        const std::string path = im->get_input_action_icon_path(ui::ACTION_CANCEL);
        if (!path.empty()) exit->set_button_icon(engine::ResourceLoader::load_as<engine::Texture>(path));
    }
}

// May be called while already open: the text, caller and scroll position are then replaced,
// without a closed signal for the earlier use.
void TEXT_OVERLAY::activate(const std::string& text, engine::Node* caller, int type) {
    auto* label = text_label();
    auto* form = get_node_as<engine::Control>("FeedbackTracker");
    // The form takes the label's place, and the text argument is not used.
    if (type == FEEDBACK) {
        if (label) label->hide();
        if (form) form->show();
    } else {
        const bool item = type == ITEM;
        // An item text has no backdrop and so takes the bright colour; the other text types use
        // the dark colour on the backdrop. The end marker is tinted to match.
        if (auto* backdrop = get_node_as<engine::Control>("ColorRect")) backdrop->set_visible(!item);
        const engine::Color colour = item ? UI::TEXT_COLOR_BRIGHT : UI::TEXT_COLOR_DARK;
        if (label) {
            label->add_color_override("default_color", colour);
            label->set_use_bbcode(true);
            // The blank lines keep the first and last lines of the text away from the edges when
            // scrolled fully up or down.
            label->set_bbcode("\n\n" + Helper::parse_bbcode(text) + "\n\n");
            label->show();
        }
        if (auto* marker = get_node_as<engine::CanvasItem>("EndMarker")) marker->set_modulate(colour);
        if (form) form->hide();
    }
    refresh_exit();
    open_ = true;
    set_process_input(true);
    set_process(true);
    // Above every other screen, so it hears input first and draws on top.
    raise();
    // Raising works among siblings only, so when the overlay sits in a holder directly under the
    // UI, the holder has to be raised as well.
    if (auto* holder = dynamic_cast<engine::Control*>(get_parent()); holder && holder->get_parent() == UI::try_get())
        holder->raise();
    caller_ = caller;
    // The bar and the exact position are reset together; otherwise a new text could open where the
    // last one was left.
    if (engine::ScrollBar* bar = scroll()) bar->set_value(0);
    exact_scroll_ = 0;
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation("activate")) anim->play("activate");
    else show();
    // "activate" shows it from its first frame; other screens test the visibility at once.
    show();
}

// Does nothing unless open, so closed is emitted once for each time it was open. The flag is
// cleared first, which also stops a nested call.
void TEXT_OVERLAY::deactivate() {
    if (!open_) return;
    open_ = false;
    set_process_input(false);
    set_process(false);
    // The caller may have been freed while the text was read, and the handle then gives null.
    // Callers that are neither buttons nor box containers do not get the focus.
    engine::Node* caller = caller_.get();
    if (dynamic_cast<engine::BaseButton*>(caller) || dynamic_cast<engine::BoxContainer*>(caller))
        static_cast<engine::Control*>(caller)->grab_focus();
    caller_.reset();
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation("deactivate")) anim->play("deactivate");
    // Closed means hidden at once: screens below test the visibility in this very frame.
    hide();
    if (auto* form = get_node_as<engine::Control>("FeedbackTracker")) form->hide();
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
    // Emitted last, so listeners find the overlay hidden and its caller cleared, and may activate
    // it again.
    emit_signal(CLOSED);
}

void TEXT_OVERLAY::scroll_step(double pixels) {
    engine::ScrollBar* bar = scroll();
    if (!bar) return;
    // The bar keeps whole pixels; the exact position is kept here so that small steps (a high
    // frame rate) add up instead of rounding away.
    if (std::abs(bar->get_value() - exact_scroll_) >= 1.0) exact_scroll_ = bar->get_value();
    // With a maximum of 900 and a page of 400 the limit is 500. A text shorter than the page would
    // give a negative limit, so it is raised to 0, which std::clamp needs for a valid range.
    exact_scroll_ = std::clamp(exact_scroll_ + pixels, 0.0, std::max(0.0, bar->get_max() - bar->get_page()));
    bar->set_value(exact_scroll_);
}

// The order of the tests matters: the closing and backpack actions come before the tests by event
// type, so a key or pad button bound to them is caught whatever device it comes from.
void TEXT_OVERLAY::_input(const engine::InputEvent& event) {
    if (!open_) return;
    engine::SceneTree* tree = get_tree();
    auto consume = [tree] {
        if (tree) tree->set_input_as_handled();
    };
    if (event.is_action_released(ui::ACTION_MENU) || event.is_action_released(ui::ACTION_MAP) ||
        event.is_action_released(ui::ACTION_CANCEL)) {
        deactivate();
        consume();
        return;
    }
    if (event.is_action_released("backpack")) {
        consume();
        return;
    }
    // One wheel or drag event moves as far as one frame of holding a direction, about 3.3 pixels
    // at 60 frames a second.
    const double step = SCROLL_SPEED * unscaled_frame_time();
    if (const auto* mb = event.as<engine::InputEventMouseButton>()) {
        if (mb->button_index == engine::MouseButton::WHEEL_DOWN) scroll_step(step);
        else if (mb->button_index == engine::MouseButton::WHEEL_UP) scroll_step(-step);
        return;
    }
    // Only the direction of the drag counts, not its length: a finger moving up scrolls the text
    // down.
    if (const auto* drag = event.as<engine::InputEventScreenDrag>()) {
        if (drag->relative.y < 0) scroll_step(step);
        else if (drag->relative.y > 0) scroll_step(-step);
        return;
    }
    if (const auto* key = event.as<engine::InputEventKey>()) {
        if (key->keycode == engine::Key::ESCAPE) consume();
        return;
    }
    if (event.as<engine::InputEventMouseMotion>()) return;
    consume();
}

// Uses the real frame time where the engine object exists, and otherwise the node's own process
// time.
double TEXT_OVERLAY::unscaled_frame_time() const {
    const engine::Engine* e = engine::Engine::try_get();
    return e ? e->get_real_delta() : get_process_delta_time();
}

void TEXT_OVERLAY::_process(double) {
    // Scrolling keeps its speed through a slow motion of the game.
    const double delta = unscaled_frame_time();
    engine::Input& in = engine::Input::get();
    if (in.is_action_pressed("ui_down")) {
        scroll_step(SCROLL_SPEED * delta);
    } else if (in.is_action_pressed("ui_up")) {
        scroll_step(-SCROLL_SPEED * delta);
    } else if (InputManager* im = InputManager::try_get()) {
        // The stick is read only when neither direction action is held, so the two cannot add up.
        // Beyond the dead zone it scrolls at full speed, however far it is tilted.
        const double axis = in.get_joy_axis(im->current_device_index, engine::JoyAxis::LEFT_Y);
        if (axis > im->JOY_DEADZONE_FLOOR) scroll_step(SCROLL_SPEED * delta);
        else if (axis < -im->JOY_DEADZONE_FLOOR) scroll_step(-SCROLL_SPEED * delta);
    }
    if (auto* marker = get_node_as<engine::CanvasItem>("EndMarker")) {
        engine::ScrollBar* bar = scroll();
        // Shows the marker while more than 10 pixels remain below the view: with a page of 400 and
        // a maximum of 900 it disappears once the value reaches 490.
        marker->set_visible(bar && bar->get_page() + bar->get_value() < bar->get_max() - 10);
    }
}

}  // namespace game
