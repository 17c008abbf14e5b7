/*
 * Turns mouse, touch and accept-action events into presses, releases and toggles. `_gui_input`
 * passes each device's press to `press_begin` and its release to `press_end`, which keep one bit
 * per device in `held_`. When the last bit clears, `press_end` may call `activate`, which flips
 * `pressed_` in toggle mode, tells the group and then runs the hooks and signals. State is stored
 * before signals go out, so handlers read the new values.
 */
#include "engine/gui/base_button.hpp"

#include "engine/gui/signal_names.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

VREGISTER(BaseButton)

void BaseButton::bind(ClassBuilder<BaseButton>& b) {
    b.property("disabled", &BaseButton::is_disabled, &BaseButton::set_disabled);
    b.property("toggle_mode", &BaseButton::is_toggle_mode, &BaseButton::set_toggle_mode);
    b.property("pressed", &BaseButton::is_pressed, &BaseButton::set_pressed);
    b.property("group", &BaseButton::get_button_group, &BaseButton::set_button_group);
    b.method("is_hovered", &BaseButton::is_hovered);
    b.signal(gui::signals::PRESSED);
    b.signal(gui::signals::TOGGLED, {"button_pressed"});
    b.signal(gui::signals::BUTTON_DOWN);
    b.signal(gui::signals::BUTTON_UP);
}

BaseButton::BaseButton() {
    set_name("BaseButton");
    set_focus_mode(FocusMode::ALL);
    connect_fn(gui::signals::MOUSE_ENTERED, this, [this](const Variant*, int) {
        hovered_ = true;
        update();
    });
    connect_fn(gui::signals::MOUSE_EXITED, this, [this](const Variant*, int) {
        hovered_ = false;
        update();
    });
}

// The group is shared and may outlive this button, so the button takes itself out of it.
BaseButton::~BaseButton() {
    if (group_) group_->remove(this);
}

// The old group must be left before `group_` is overwritten. Null stops after that and leaves
// `toggle_mode_` as it was.
void BaseButton::set_button_group(std::shared_ptr<ButtonGroup> group) {
    if (group_) group_->remove(this);
    group_ = std::move(group);
    if (!group_) return;
    toggle_mode_ = true;
    group_->add(this);
    if (pressed_) group_->pressed(this);
}

bool BaseButton::can_take_focus() const { return !disabled_ && Control::can_take_focus(); }

void BaseButton::set_disabled(bool on) {
    if (on == disabled_) return;
    disabled_ = on;
    update();
    if (on) {
        // Clearing `held_` without `activate` ends the press with no `pressed`, and a release
        // arriving later finds no bit in `press_end`.
        if (held_) {
            held_ = 0;
            emit_signal(gui::signals::BUTTON_UP);
        }
        release_focus();
    }
}

bool BaseButton::is_pressed() const { return toggle_mode_ ? pressed_ : held_ != 0; }

void BaseButton::set_pressed(bool on) {
    if (!toggle_mode_ || on == pressed_) return;
    pressed_ = on;
    update();
    // Telling the group can run code that deletes this button, so `self` is checked before members
    // are touched again.
    Handle<BaseButton> self(this);
    if (on && group_) group_->pressed(this);
    if (!self) return;
    _toggled(on);
    emit_signal(gui::signals::TOGGLED, on);
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (disabled_) return DrawMode::DISABLED;
    // A toggled-on button under the pointer gives HOVER_PRESSED at rest, but PRESSED while a
    // device holds it.
    bool down = held_ != 0 || (toggle_mode_ && pressed_);
    if (down) return hovered_ && !held_ ? DrawMode::HOVER_PRESSED : DrawMode::PRESSED;
    return hovered_ ? DrawMode::HOVER : DrawMode::NORMAL;
}

void BaseButton::press_begin(int source) {
    bool first = held_ == 0;
    held_ |= source;
    update();
    if (first) emit_signal(gui::signals::BUTTON_DOWN);
}

// With mouse and accept both down, `held_` is 3; the mouse release leaves 2 and returns, and the
// accept release reaches 0 and activates. Only the last release's `do_activate` counts.
void BaseButton::press_end(int source, bool do_activate) {
    if (!(held_ & source)) return;
    held_ &= ~source;
    update();
    if (held_ != 0) return;  // still held by another device
    emit_signal(gui::signals::BUTTON_UP);
    if (do_activate) activate();
}

void BaseButton::activate() {
    Handle<BaseButton> self(this);
    if (toggle_mode_ && group_ && pressed_) {
        // The pressed member of a group stays pressed: a click only repeats `pressed`.
    } else if (toggle_mode_) {
        pressed_ = !pressed_;
        update();
        // The others let go first, so handlers of this button's `toggled` see the group settled.
        if (pressed_ && group_) group_->pressed(this);
        if (!self) return;
        _toggled(pressed_);
        emit_signal(gui::signals::TOGGLED, pressed_);
        if (!self) return;
    }
    _pressed();
    emit_signal(gui::signals::PRESSED);
}

void BaseButton::_gui_input(const InputEvent& event) {
    if (const auto* mb = event.as<InputEventMouseButton>()) {
        if (mb->button_index != MouseButton::LEFT) return;
        accept_event();
        if (disabled_) return;
        if (mb->pressed) {
            press_begin(MOUSE);
        } else {
            press_end(MOUSE, has_point(mb->position));
        }
        return;
    }
    if (const auto* st = event.as<InputEventScreenTouch>()) {
        accept_event();
        if (disabled_) return;
        if (st->pressed) {
            press_begin(TOUCH);
        } else {
            // Touch positions are taken through the inverse global transform, since `has_point`
            // works in local space.
            press_end(TOUCH, has_point(get_global_transform().xform_inv(st->position)));
        }
        return;
    }
    if (event.kind() == InputEventKind::MOUSE_MOTION) return;
    if (event.is_action("ui_accept")) {
        // Key repeats are consumed, so a held key starts no further press.
        if (event.is_echo()) {
            accept_event();
            return;
        }
        if (event.is_action_pressed("ui_accept")) {
            accept_event();
            if (!disabled_) press_begin(ACCEPT);
        } else if (event.is_action_released("ui_accept") && (held_ & ACCEPT)) {
            // There is no position to test here, so this release always asks to activate.
            accept_event();
            press_end(ACCEPT, true);
        }
    }
}

}  // namespace engine
