/*
 * Scrolls by moving its child: the two bars hold the offsets, and sorting places the child at
 * their negated values. Wheel, touch drag, setters and ensure_control_visible() therefore only
 * change a bar, whose signal queues a sort and a redraw. Each sort first refreshes the bars from
 * the child's minimum size, then places the child. The bars are owned here and not added as
 * children, so this class also sets their rectangles and paints them.
 */
#include "engine/gui/scroll_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_painter.hpp"
#include "engine/gui/signal_names.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

VREGISTER(ScrollContainer)

void ScrollContainer::bind(ClassBuilder<ScrollContainer>& b) {
    b.property("scroll_vertical", &ScrollContainer::get_v_scroll, &ScrollContainer::set_v_scroll);
    b.property("scroll_horizontal", &ScrollContainer::get_h_scroll, &ScrollContainer::set_h_scroll);
    b.property("scroll_horizontal_enabled", &ScrollContainer::is_h_scroll_enabled,
               &ScrollContainer::set_enable_h_scroll);
    b.property("scroll_vertical_enabled", &ScrollContainer::is_v_scroll_enabled, &ScrollContainer::set_enable_v_scroll);
    b.property("follow_focus", &ScrollContainer::is_following_focus, &ScrollContainer::set_follow_focus);
    b.method("get_v_scrollbar", &ScrollContainer::get_v_scrollbar);
    b.method("get_h_scrollbar", &ScrollContainer::get_h_scrollbar);
    b.signal(gui::signals::SCROLL_STARTED);
    b.signal(gui::signals::SCROLL_ENDED);
}

ScrollContainer::ScrollContainer() : vbar_(std::make_unique<VScrollBar>()), hbar_(std::make_unique<HScrollBar>()) {
    set_name("ScrollContainer");
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::STOP);
    vbar_->set_step(1);
    hbar_->set_step(1);
    // The content follows the bars, whoever moves them.
    vbar_->connect_fn(gui::signals::VALUE_CHANGED, this, [this](const Variant*, int) {
        queue_sort();
        update();
    });
    hbar_->connect_fn(gui::signals::VALUE_CHANGED, this, [this](const Variant*, int) {
        queue_sort();
        update();
    });
}

ScrollContainer::~ScrollContainer() = default;

// Only the first layout child is scrolled; further ones are neither measured nor placed. Callers
// must handle null for an empty container.
Control* ScrollContainer::content() const {
    auto kids = get_layout_children();
    return kids.empty() ? nullptr : kids.front();
}

void ScrollContainer::set_v_scroll(int px) { vbar_->set_value(px); }
void ScrollContainer::set_h_scroll(int px) { hbar_->set_value(px); }
void ScrollContainer::set_enable_h_scroll(bool on) {
    h_enabled_ = on;
    minimum_size_changed();  // a direction that does not scroll needs the content's size
    queue_sort();
}
void ScrollContainer::set_enable_v_scroll(bool on) {
    v_enabled_ = on;
    minimum_size_changed();
    queue_sort();
}

void ScrollContainer::update_bars() {
    Control* c = content();
    Vector2 need = c ? c->get_combined_minimum_size() : Vector2();
    // The maximum goes before the page, because set_page() cuts the page to the current span.
    // Taking at least the container's own size makes maximum and page equal when the content fits,
    // which hides the bar and leaves 0 as the only offset.
    vbar_->set_max(std::max(need.y, get_size().y));
    vbar_->set_page(get_size().y);
    hbar_->set_max(std::max(need.x, get_size().x));
    hbar_->set_page(get_size().x);
    const double vw = vbar_->get_combined_minimum_size().x, hh = hbar_->get_combined_minimum_size().y;
    // Placed after both ranges are set, since each bar is shortened by the other's thickness when
    // that one is shown, leaving the corner free.
    vbar_->set_rect(Rect2(get_size().x - vw, 0, vw, get_size().y - (h_bar_shown() ? hh : 0)));
    hbar_->set_rect(Rect2(0, get_size().y - hh, get_size().x - (v_bar_shown() ? vw : 0), hh));
    // A bar coming or going moves the edge the content is cut at.
    const int shown = (v_bar_shown() ? 1 : 0) | (h_bar_shown() ? 2 : 0);
    if (shown != bars_shown_) {
        bars_shown_ = shown;
        update_tree();
    }
    update();
}

bool ScrollContainer::v_bar_shown() const { return v_enabled_ && vbar_->get_max() > vbar_->get_page(); }
bool ScrollContainer::h_bar_shown() const { return h_enabled_ && hbar_->get_max() > hbar_->get_page(); }

Rect2 ScrollContainer::get_children_clip_rect() const {
    Rect2 r({}, get_size());
    if (v_bar_shown()) r.size.x -= vbar_->get_rect().size.x;
    if (h_bar_shown()) r.size.y -= hbar_->get_rect().size.y;
    return r;
}

void ScrollContainer::_draw() {
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    p.style_box(get_stylebox("bg").get(), Rect2({}, get_size()));
    if (v_bar_shown()) vbar_->paint(p, *this, vbar_->get_rect());
    if (h_bar_shown()) hbar_->paint(p, *this, hbar_->get_rect());
}

void ScrollContainer::_sort_children() {
    // Has to come first: it clamps the bar values to the present content, and the offset below is
    // read from them. If content shrinks from 400 to 250 in a height of 100, an offset of 300
    // becomes 150 before the child is placed.
    update_bars();
    Control* c = content();
    if (!c) return;
    Vector2 need = c->get_combined_minimum_size();
    // A scrolling direction gives the child what it needs but at least the container's size, so
    // small content still fills it. At 200 by 100, a child needing 150 by 400 gets 200 by 400.
    Vector2 size{h_enabled_ ? std::max(need.x, get_size().x) : get_size().x,
                 v_enabled_ ? std::max(need.y, get_size().y) : get_size().y};
    // Whole pixels: the offset is an integer, so the content never lands between pixels.
    Vector2 at{-std::floor(hbar_->get_value()), -std::floor(vbar_->get_value())};
    c->set_rect(Rect2(at, size));
}

Vector2 ScrollContainer::_get_minimum_size() const {
    Control* c = content();
    if (!c) return {};
    Vector2 need = c->get_combined_minimum_size();
    // A direction that scrolls can shrink to nothing, so it asks for no space; otherwise the
    // child's need is passed on.
    return {h_enabled_ ? 0 : need.x, v_enabled_ ? 0 : need.y};
}

void ScrollContainer::ensure_control_visible(Control* c) {
    // The rectangles below are compared in global coordinates, so the control may be nested at any
    // depth under this container.
    if (!c || !is_a_parent_of(c)) return;
    Rect2 mine = get_global_rect();
    Rect2 theirs = c->get_global_rect();
    double dy = 0;
    if (theirs.position.y < mine.position.y) dy = theirs.position.y - mine.position.y;
    else if (theirs.end().y > mine.end().y)
        dy = std::min(theirs.end().y - mine.end().y, theirs.position.y - mine.position.y);
    if (dy != 0) set_v_scroll(int(std::lround(vbar_->get_value() + dy)));
}

void ScrollContainer::_gui_input(const InputEvent& event) {
    if (const auto* mb = event.as<InputEventMouseButton>()) {
        if (mb->pressed && (mb->button_index == MouseButton::WHEEL_UP || mb->button_index == MouseButton::WHEEL_DOWN)) {
            vbar_->_gui_input(event);
            accept_event();
        }
    } else if (const auto* drag = event.as<InputEventScreenDrag>()) {
        // Subtracted so that the content follows the finger: a move up by 30 has a relative y of
        // -30 and raises the offset by 30.
        set_v_scroll(int(std::lround(vbar_->get_value() - drag->relative.y)));
        accept_event();
    }
}

}  // namespace engine
