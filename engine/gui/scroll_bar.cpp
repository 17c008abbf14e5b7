#include "engine/gui/scroll_bar.hpp"

#include <algorithm>

#include "engine/input/input_event.hpp"

namespace engine {

VREGISTER(ScrollBar)
VREGISTER(VScrollBar)
VREGISTER(HScrollBar)

ScrollBar::ScrollBar(Orientation o) : orientation_(o) {
    set_name("ScrollBar");
    set_step(0);
}

Rect2 ScrollBar::get_grabber_rect() const {
    const bool v = orientation_ == Orientation::VERTICAL;
    const double length = v ? get_size().y : get_size().x;
    const double span = get_max() - get_min();
    double grab = span > 0 ? std::max(4.0, length * get_page() / span) : length;
    grab = std::min(grab, length);
    double at = (length - grab) * get_as_ratio();
    return v ? Rect2(0, at, get_size().x, grab) : Rect2(at, 0, grab, get_size().y);
}

void ScrollBar::_gui_input(const InputEvent& event) {
    const bool v = orientation_ == Orientation::VERTICAL;
    if (const auto* mb = event.as<InputEventMouseButton>()) {
        if (mb->pressed && (mb->button_index == MouseButton::WHEEL_UP || mb->button_index == MouseButton::WHEEL_DOWN)) {
            double step = std::max(get_page() / 5, 1.0);
            set_value(get_value() + (mb->button_index == MouseButton::WHEEL_UP ? -step : step));
            accept_event();
        } else if (mb->button_index == MouseButton::LEFT) {
            dragging_ = mb->pressed;
            drag_from_ = v ? mb->position.y : mb->position.x;
            drag_value_from_ = get_value();
            if (mb->pressed && !get_grabber_rect().has_point(mb->position)) {
                // A click beside the grabber pages towards the pointer.
                double grab_at = v ? get_grabber_rect().position.y : get_grabber_rect().position.x;
                set_value(get_value() + (drag_from_ < grab_at ? -get_page() : get_page()));
                dragging_ = false;
            }
            accept_event();
        }
        return;
    }
    if (const auto* mm = event.as<InputEventMouseMotion>(); mm && dragging_) {
        const double length = v ? get_size().y : get_size().x;
        const double grab = v ? get_grabber_rect().size.y : get_grabber_rect().size.x;
        const double travel = length - grab;
        const double moved = (v ? mm->position.y : mm->position.x) - drag_from_;
        if (travel > 0) set_value(drag_value_from_ + moved / travel * (get_max() - get_page() - get_min()));
        accept_event();
    }
}

Vector2 ScrollBar::_get_minimum_size() const {
    Vector2 m;
    if (auto box = get_stylebox("scroll")) m = box->get_minimum_size();
    return orientation_ == Orientation::VERTICAL ? Vector2(std::max(m.x, 4.0), m.y) : Vector2(m.x, std::max(m.y, 4.0));
}

}  // namespace engine
