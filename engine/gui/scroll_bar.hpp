#pragma once
#include "engine/gui/gui_painter.hpp"
#include "engine/gui/range.hpp"

namespace engine {

// A scroll bar: `page` is the visible part, `value` the offset of its top (or left) edge, up to
// max - page. The wheel scrolls by a fifth of a page; a drag moves the grabber.
class ScrollBar : public Range {
    VCLASS(ScrollBar, Range)
public:
    enum class Orientation { HORIZONTAL, VERTICAL };
    explicit ScrollBar(Orientation o = Orientation::VERTICAL);

    Orientation get_orientation() const { return orientation_; }
    void _gui_input(const InputEvent& event) override;
    Vector2 _get_minimum_size() const override;
    // The grabber's rectangle in the bar's frame.
    Rect2 get_grabber_rect() const { return grabber_rect_in(get_size()); }
    Rect2 grabber_rect_in(Vector2 bar_size) const;

    // The "scroll" track and the "grabber" box ("grabber_pressed" while dragged).
    void _draw() override;
    // Draws this bar into `area` of another control's drawing, with that control's theme:
    // containers that own a bar outside the tree draw it so.
    void paint(GuiPainter& painter, const Control& look, Rect2 area) const;

private:
    Orientation orientation_;
    bool dragging_ = false;
    double drag_from_ = 0;  // pointer coordinate at the press
    double drag_value_from_ = 0;
};

class VScrollBar : public ScrollBar {
    VCLASS(VScrollBar, ScrollBar)
public:
    VScrollBar() : ScrollBar(Orientation::VERTICAL) { set_name("VScrollBar"); }
};

class HScrollBar : public ScrollBar {
    VCLASS(HScrollBar, ScrollBar)
public:
    HScrollBar() : ScrollBar(Orientation::HORIZONTAL) { set_name("HScrollBar"); }
};

}  // namespace engine
