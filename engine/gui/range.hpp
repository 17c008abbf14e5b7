#pragma once
#include "engine/gui/control.hpp"

namespace engine {

// A value between a minimum and a maximum, snapped to a step. `page` is the size of the visible
// part for scroll bars: the value then goes up to max - page. `value_changed` fires for every
// change, made by code or by the player.
class Range : public Control {
    VCLASS(Range, Control)
public:
    Range();
    static void bind(ClassBuilder<Range>& b);

    double get_value() const { return value_; }
    void set_value(double v);
    double get_min() const { return min_; }
    void set_min(double v);
    double get_max() const { return max_; }
    void set_max(double v);
    double get_step() const { return step_; }
    void set_step(double v);
    double get_page() const { return page_; }
    void set_page(double v);
    bool is_rounded() const { return rounded_; }
    void set_rounded(bool on) { rounded_ = on; }
    // 0..1 across the usable range.
    double get_as_ratio() const;
    void set_as_ratio(double r);

protected:
    virtual void _value_changed(double) {}

private:
    double clamp_and_snap(double v) const;
    void reclamp();
    double value_ = 0, min_ = 0, max_ = 100, step_ = 1, page_ = 0;
    bool rounded_ = false;
};

}  // namespace engine
