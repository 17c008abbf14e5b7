#include "engine/gui/slider.hpp"

#include <algorithm>

#include "engine/input/input_event.hpp"

namespace engine {

VREGISTER(Slider)
VREGISTER(HSlider)
VREGISTER(VSlider)

void Slider::bind(ClassBuilder<Slider>& b) {
    b.property("editable", &Slider::is_editable, &Slider::set_editable);
    b.property("scrollable", &Slider::is_scrollable, &Slider::set_scrollable);
}

Slider::Slider(Orientation o) : orientation_(o) {
    set_name("Slider");
    set_focus_mode(FocusMode::ALL);
}

double Slider::key_step() const { return get_step() > 0 ? get_step() : (get_max() - get_min()) / 16; }

void Slider::set_from_pointer(Vector2 local) {
    Vector2 s = get_size();
    double r = orientation_ == Orientation::HORIZONTAL ? (s.x > 0 ? local.x / s.x : 0) : (s.y > 0 ? 1 - local.y / s.y : 0);
    set_as_ratio(r);
}

void Slider::_gui_input(const InputEvent& event) {
    if (!editable_) return;
    if (const auto* mb = event.as<InputEventMouseButton>()) {
        if (mb->button_index == MouseButton::LEFT) {
            dragging_ = mb->pressed;
            if (mb->pressed) set_from_pointer(mb->position);
            accept_event();
        } else if (scrollable_ && mb->pressed &&
                   (mb->button_index == MouseButton::WHEEL_UP || mb->button_index == MouseButton::WHEEL_DOWN)) {
            set_value(get_value() + (mb->button_index == MouseButton::WHEEL_UP ? key_step() : -key_step()));
            accept_event();
        }
        return;
    }
    if (const auto* mm = event.as<InputEventMouseMotion>()) {
        if (dragging_) {
            set_from_pointer(mm->position);
            accept_event();
        }
        return;
    }
    const bool horizontal = orientation_ == Orientation::HORIZONTAL;
    const char* less = horizontal ? "ui_left" : "ui_down";
    const char* more = horizontal ? "ui_right" : "ui_up";
    if (event.is_action_pressed(less, true)) {
        set_value(get_value() - key_step());
        accept_event();
    } else if (event.is_action_pressed(more, true)) {
        set_value(get_value() + key_step());
        accept_event();
    }
}

Vector2 Slider::_get_minimum_size() const {
    Vector2 m;
    if (auto box = get_stylebox("slider")) m = box->get_minimum_size();
    if (auto grabber = get_icon("grabber")) {
        if (orientation_ == Orientation::HORIZONTAL) m.y = std::max(m.y, double(grabber->get_height()));
        else m.x = std::max(m.x, double(grabber->get_width()));
    }
    return m;
}

}  // namespace engine
