/*
 * Maps between a scroll value and a grabber position along one axis. grabber_rect_in() is the
 * shared geometry: painting, hit testing and dragging all go through it, so what is drawn is also
 * what can be grabbed. A left press records the pointer and the value, and later motion is
 * measured from that pair until the button is released.
 */
#include "engine/gui/scroll_bar.hpp"

#include <algorithm>

#include "engine/input/input_event.hpp"

namespace engine {

VREGISTER(ScrollBar)
VREGISTER(VScrollBar)
VREGISTER(HScrollBar)

ScrollBar::ScrollBar(Orientation o) : orientation_(o) {
    set_name("ScrollBar");
    // Turns off the snapping in Range, so a drag can stop at fractions; owners that want whole
    // units set a step themselves.
    set_step(0);
}

Rect2 ScrollBar::grabber_rect_in(Vector2 bar_size) const {
    const bool v = orientation_ == Orientation::VERTICAL;
    const double length = v ? bar_size.y : bar_size.x;
    const double span = get_max() - get_min();
    // A bar 100 long over 0 to 200 with page 50 gets a grabber of 25; value 75 is half of the
    // usable 150, so it starts at 37.5. The minimum of 4 keeps it visible in long content, and the
    // next line stops it from outgrowing a tiny bar.
    double grab = span > 0 ? std::max(4.0, length * get_page() / span) : length;
    grab = std::min(grab, length);
    double at = (length - grab) * get_as_ratio();
    return v ? Rect2(0, at, bar_size.x, grab) : Rect2(at, 0, grab, bar_size.y);
}

void ScrollBar::paint(GuiPainter& p, const Control& look, Rect2 area) const {
    const char* type = orientation_ == Orientation::VERTICAL ? "VScrollBar" : "HScrollBar";
    p.style_box(look.get_stylebox("scroll", type).get(), area);
    Rect2 g = grabber_rect_in(area.size);
    g.position += area.position;
    p.style_box(look.get_stylebox(dragging_ ? "grabber_pressed" : "grabber", type).get(), g);
}

void ScrollBar::_draw() {
    GuiPainter p(*this);
    if (!p.is_clipped_away()) paint(p, *this, Rect2({}, get_size()));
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
            update();
            drag_from_ = v ? mb->position.y : mb->position.x;
            drag_value_from_ = get_value();
            if (mb->pressed && !get_grabber_rect().has_point(mb->position)) {
                // A click beside the grabber pages towards the pointer.
                double grab_at = v ? get_grabber_rect().position.y : get_grabber_rect().position.x;
                set_value(get_value() + (drag_from_ < grab_at ? -get_page() : get_page()));
                // The page jump is complete in itself; motion with the button still held must not
                // drag.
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
        // Pointer travel is scaled to the value range: with 75 of free track and a usable range of
        // 150, moving 15 adds 30. Working from the value at the press keeps rounding and clamping
        // from adding up.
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
