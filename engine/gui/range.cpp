/*
 * Keeps a number inside limits that can themselves move. The limit setters first make the limits
 * agree with each other, then call reclamp(), which sends the current value back through
 * set_value(). After construction that is the one place where value_ is written, and it stays
 * silent when the clamped result equals the stored value.
 */
#include "engine/gui/range.hpp"

#include "engine/gui/signal_names.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

VREGISTER(Range)

void Range::bind(ClassBuilder<Range>& b) {
    b.property("min_value", &Range::get_min, &Range::set_min);
    b.property("max_value", &Range::get_max, &Range::set_max);
    b.property("step", &Range::get_step, &Range::set_step);
    b.property("page", &Range::get_page, &Range::set_page);
    b.property("value", &Range::get_value, &Range::set_value);
    b.property("rounded", &Range::is_rounded, &Range::set_rounded);
    b.property("ratio", &Range::get_as_ratio, &Range::set_as_ratio);
    b.signal(gui::signals::VALUE_CHANGED, {"value"});
    b.signal(gui::signals::CHANGED);
}

Range::Range() { set_name("Range"); }

// Steps are counted from min_, not from zero. The clamp comes last, so the top stays reachable
// even off the step: with 0 to 110 and step 30, 110 snaps to 120 and is cut to 110. The max()
// keeps the bounds of clamp() in order when the page exceeds the span.
double Range::clamp_and_snap(double v) const {
    if (step_ > 0) v = min_ + std::round((v - min_) / step_) * step_;
    if (rounded_) v = std::round(v);
    double top = std::max(min_, max_ - page_);
    return std::clamp(v, min_, top);
}

void Range::set_value(double v) {
    v = clamp_and_snap(v);
    if (v == value_) return;
    value_ = v;
    update();
    _value_changed(v);
    emit_signal(gui::signals::VALUE_CHANGED, v);
}

void Range::reclamp() {
    update();
    emit_signal(gui::signals::CHANGED);
    set_value(value_);
}

void Range::set_min(double v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    reclamp();
}
void Range::set_max(double v) {
    max_ = std::max(v, min_);
    reclamp();
}
void Range::set_step(double v) {
    step_ = std::max(0.0, v);
    reclamp();
}
void Range::set_page(double v) {
    page_ = std::clamp(v, 0.0, max_ - min_);
    reclamp();
}

double Range::get_as_ratio() const {
    double span = max_ - page_ - min_;
    return span <= 0 ? 0 : (value_ - min_) / span;
}

void Range::set_as_ratio(double r) { set_value(min_ + std::clamp(r, 0.0, 1.0) * (max_ - page_ - min_)); }

}  // namespace engine
