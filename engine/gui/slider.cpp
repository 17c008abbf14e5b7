/*
 * Turns mouse and action input into changes of a ranged value and paints the result. _gui_input
 * sends a left press or a drag through set_from_pointer, which maps the position to a ratio of the
 * range, while the wheel and the directional actions add or subtract key_step. _draw goes the
 * other way, from the ratio back to a grabber position. The orientation picks the axis in each of
 * these, and a vertical slider counts from the bottom.
 */
#include "engine/gui/slider.hpp"

#include <algorithm>
#include <cmath>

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

// For a range of 0 to 100 with a step of 0 this gives 100 / 16 = 6.25.
double Slider::key_step() const { return get_step() > 0 ? get_step() : (get_max() - get_min()) / 16; }

void Slider::set_from_pointer(Vector2 local) {
    Vector2 s = get_size();
    // The vertical ratio is flipped because y grows downwards: in a slider 200 high, y = 50 gives
    // 1 - 0.25 = 0.75. An axis of zero length gives 0 instead of a division by zero. A drag past
    // an end gives a ratio below 0 or above 1, which is passed on as it is.
    double r =
        orientation_ == Orientation::HORIZONTAL ? (s.x > 0 ? local.x / s.x : 0) : (s.y > 0 ? 1 - local.y / s.y : 0);
    set_as_ratio(r);
}

void Slider::_gui_input(const InputEvent& event) {
    if (!editable_) return;
    if (const auto* mb = event.as<InputEventMouseButton>()) {
        if (mb->button_index == MouseButton::LEFT) {
            // The press sets the flag and the release clears it. Motion counts only while it is
            // set, so plain hovering leaves the value alone.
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
    // The grabber can raise only the size across the slider; the length along it comes from the
    // style box alone.
    if (auto grabber = get_icon("grabber")) {
        if (orientation_ == Orientation::HORIZONTAL) m.y = std::max(m.y, double(grabber->get_height()));
        else m.x = std::max(m.x, double(grabber->get_width()));
    }
    return m;
}

void Slider::_draw() {
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    const Vector2 size = get_size();
    const bool horizontal = orientation_ == Orientation::HORIZONTAL;
    auto track = get_stylebox("slider");
    auto grabber = get_icon(has_focus() ? "grabber_highlight" : "grabber");
    // A theme without a highlight icon still shows the plain grabber while focused.
    if (!grabber) grabber = get_icon("grabber");
    const Vector2 gsize = grabber ? grabber->get_size() : Vector2();
    // The track is as thick as its box needs, at least 4 pixels, centred across the control.
    const double thick =
        std::max(4.0, track ? (horizontal ? track->get_minimum_size().y : track->get_minimum_size().x) : 0);
    const double ratio = get_as_ratio();
    if (horizontal) {
        const Rect2 t(0, std::floor((size.y - thick) / 2), size.x, thick);
        p.style_box(track.get(), t);
        // The grabber travels over the length minus its own, so it stays inside at both ends. With
        // 200 pixels, a 16-pixel icon and ratio 0.5 it starts at 184 * 0.5 = 92, and the filled
        // area ends under its middle at 100.
        const double at = std::round((size.x - gsize.x) * ratio);
        p.style_box(get_stylebox("grabber_area").get(), Rect2(t.position, {at + gsize.x / 2, thick}));
        if (grabber) p.texture(grabber, Rect2(at, std::floor((size.y - gsize.y) / 2), gsize.x, gsize.y));
    } else {
        const Rect2 t(std::floor((size.x - thick) / 2), 0, thick, size.y);
        p.style_box(track.get(), t);
        // Vertical sliders grow upwards.
        const double at = std::round((size.y - gsize.y) * (1 - ratio));
        // The fill runs from the grabber's middle down to the bottom edge: height 200, a 16-pixel
        // icon and ratio 0.25 give at = 138, so it starts at 146 and is 54 long.
        p.style_box(get_stylebox("grabber_area").get(),
                    Rect2(t.position.x, at + gsize.y / 2, thick, size.y - at - gsize.y / 2));
        if (grabber) p.texture(grabber, Rect2(std::floor((size.x - gsize.x) / 2), at, gsize.x, gsize.y));
    }
}

}  // namespace engine
