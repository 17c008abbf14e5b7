#pragma once
#include <memory>

#include "engine/gui/container.hpp"
#include "engine/gui/scroll_bar.hpp"

namespace engine {

// Shows a part of one larger child and scrolls it. The vertical offset is a whole number of
// pixels (`scroll_vertical`), readable and settable, and mirrored by the vertical scroll bar.
// With follow_focus a control below that gains the focus is scrolled into view.
class ScrollContainer : public Container {
    VCLASS(ScrollContainer, Container)
public:
    ScrollContainer();
    ~ScrollContainer() override;
    static void bind(ClassBuilder<ScrollContainer>& b);

    int get_v_scroll() const { return int(vbar_->get_value()); }
    void set_v_scroll(int px);
    int get_h_scroll() const { return int(hbar_->get_value()); }
    void set_h_scroll(int px);
    bool is_h_scroll_enabled() const { return h_enabled_; }
    void set_enable_h_scroll(bool on);
    bool is_v_scroll_enabled() const { return v_enabled_; }
    void set_enable_v_scroll(bool on);
    bool is_following_focus() const { return follow_focus_; }
    void set_follow_focus(bool on) { follow_focus_ = on; }
    ScrollBar* get_v_scrollbar() const { return vbar_.get(); }
    ScrollBar* get_h_scrollbar() const { return hbar_.get(); }
    // Scrolls the least amount that brings `c` (a control below this one) fully into view.
    void ensure_control_visible(Control* c);

    void _gui_input(const InputEvent& event) override;
    Vector2 _get_minimum_size() const override;
    // Its "bg" box, and the bars while the content is larger than the container.
    void _draw() override;
    // The content is cut where a bar is shown.
    Rect2 get_children_clip_rect() const override;

protected:
    void _sort_children() override;

private:
    Control* content() const;
    void update_bars();
    bool v_bar_shown() const;
    bool h_bar_shown() const;
    std::unique_ptr<VScrollBar> vbar_;
    std::unique_ptr<HScrollBar> hbar_;
    bool h_enabled_ = true, v_enabled_ = true;
    bool follow_focus_ = false;
    int bars_shown_ = 0;
};

}  // namespace engine
