/*
 * Turns touch and drag events into a held input action and a pair of signals. finger_ is the whole
 * press state: _input sets it through press() and clears it through release(), and drawing and
 * is_pressed() read it. Leaving the tree or becoming invisible releases too, and since release()
 * ignores a button that is up, these ways may overlap.
 */
#include "engine/gui/touch_screen_button.hpp"

#include "engine/gui/signal_names.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

VREGISTER(TouchScreenButton)

void TouchScreenButton::bind(ClassBuilder<TouchScreenButton>& b) {
    b.property("normal", &TouchScreenButton::get_texture, &TouchScreenButton::set_texture);
    b.property("pressed", &TouchScreenButton::get_texture_pressed, &TouchScreenButton::set_texture_pressed);
    b.property("action", &TouchScreenButton::get_action, &TouchScreenButton::set_action);
    b.property("passby_press", &TouchScreenButton::is_passby_press_enabled, &TouchScreenButton::set_passby_press);
    b.method("is_pressed", &TouchScreenButton::is_pressed);
    b.signal(gui::signals::PRESSED);
    b.signal(gui::signals::RELEASED);
}

TouchScreenButton::TouchScreenButton() { set_name("TouchScreenButton"); }

TouchScreenButton::~TouchScreenButton() {
    // A button freed while held must not leave its action held.
    if (finger_ >= 0 && !action_.empty()) Input::get().action_release(action_);
}

void TouchScreenButton::set_texture(TexturePtr t) {
    normal_ = std::move(t);
    update();
}

void TouchScreenButton::set_texture_pressed(TexturePtr t) {
    pressed_tex_ = std::move(t);
    update();
}

// While a finger is down the hold moves from the old action to the new one, without signals and
// without an action event.
void TouchScreenButton::set_action(std::string action) {
    if (action == action_) return;
    if (finger_ >= 0 && !action_.empty()) Input::get().action_release(action_);
    action_ = std::move(action);
    if (finger_ >= 0 && !action_.empty()) Input::get().action_press(action_);
}

Rect2 TouchScreenButton::get_touch_rect() const { return normal_ ? Rect2({}, normal_->get_size()) : Rect2(); }

bool TouchScreenButton::contains(Vector2 view_point) const {
    // Takes the point into local space, where the touch rectangle starts at the origin.
    return get_touch_rect().has_point(get_global_transform_with_canvas().xform_inv(view_point));
}

void TouchScreenButton::press(int finger) {
    // Set before the signal, so a listener already sees is_pressed() as true.
    finger_ = finger;
    update();
    if (!action_.empty()) {
        Input::get().action_press(action_);
        // This event waits in the queue for the next flush. Input adds its release by itself, so
        // release() sends none.
        Input::get().parse_input_event(InputEventAction::make(action_, true));
    }
    emit_signal(gui::signals::PRESSED);
}

void TouchScreenButton::release() {
    if (finger_ < 0) return;
    // Cleared before the signal: a listener that hides the button calls release() again, which
    // then returns at once.
    finger_ = -1;
    update();
    if (!action_.empty()) Input::get().action_release(action_);
    emit_signal(gui::signals::RELEASED);
}

void TouchScreenButton::_input(const InputEvent& event) {
    if (!is_visible_in_tree()) return;
    if (const auto* t = event.as<InputEventScreenTouch>()) {
        if (t->pressed) {
            // A second finger is ignored while the first holds the button.
            if (finger_ < 0 && contains(t->position)) press(t->index);
        } else if (t->index == finger_) {
            release();
        }
        return;
    }
    if (const auto* d = event.as<InputEventScreenDrag>()) {
        if (!passby_) return;
        const bool inside = contains(d->position);
        // With finger 0 holding, a drag of finger 1 matches neither branch.
        if (finger_ < 0 && inside) {
            press(d->index);
        } else if (d->index == finger_ && !inside) {
            release();
        }
    }
}

void TouchScreenButton::_draw() {
    const TexturePtr& t = finger_ >= 0 && pressed_tex_ ? pressed_tex_ : normal_;
    if (t) draw_texture(t, {});
}

void TouchScreenButton::_notification(int what) {
    Node2D::_notification(what);
    if (what == NOTIFICATION_EXIT_TREE) release();
}

void TouchScreenButton::_visibility_changed() {
    if (!is_visible_in_tree()) release();
}

}  // namespace engine
