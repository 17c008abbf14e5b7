#pragma once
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
    Rect2 get_grabber_rect() const;

private:
    Orientation orientation_;
    bool dragging_ = false;
    double drag_from_ = 0;       // pointer coordinate at the press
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
