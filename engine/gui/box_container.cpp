/*
 * Lays children out in a column or a row, chosen by `vertical_`. `_get_minimum_size` adds up the
 * children's minimums along that axis and takes the largest across it. `_sort_children` starts
 * from the same minimums, hands the spare length to expanding children or else to the alignment,
 * then places the children one after another.
 */
#include "engine/gui/box_container.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

VREGISTER(BoxContainer)
VREGISTER(VBoxContainer)
VREGISTER(HBoxContainer)

void BoxContainer::bind(ClassBuilder<BoxContainer>& b) {
    b.property("alignment", &BoxContainer::get_alignment, &BoxContainer::set_alignment);
}

BoxContainer::BoxContainer(bool vertical) : vertical_(vertical) { set_name("BoxContainer"); }

void BoxContainer::set_alignment(Alignment a) {
    alignment_ = a;
    queue_sort();
}

Vector2 BoxContainer::_get_minimum_size() const {
    const int sep = get_constant("separation");
    Vector2 m;
    int n = 0;
    for (Control* c : get_layout_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        if (vertical_) {
            m.y += cm.y;
            m.x = std::max(m.x, cm.x);
        } else {
            m.x += cm.x;
            m.y = std::max(m.y, cm.y);
        }
        ++n;
    }
    // Gaps lie only between children: three with a separation of 4 add 8. The test keeps an empty
    // box from getting a negative size.
    if (n > 1) (vertical_ ? m.y : m.x) += double(sep * (n - 1));
    return m;
}

void BoxContainer::_sort_children() {
    const std::vector<Control*> kids = get_layout_children();
    if (kids.empty()) return;
    const double sep = get_constant("separation");
    const Vector2 size = get_size();
    const double length = vertical_ ? size.y : size.x;

    // The size is unsigned, so the subtraction relies on the early return for no children.
    double used = sep * double(kids.size() - 1);
    double ratio_sum = 0;
    std::vector<double> lengths(kids.size());
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 cm = kids[i]->get_combined_minimum_size();
        lengths[i] = vertical_ ? cm.y : cm.x;
        used += lengths[i];
        int flags = vertical_ ? kids[i]->get_v_size_flags() : kids[i]->get_h_size_flags();
        if (flags & SIZE_EXPAND) ratio_sum += kids[i]->get_stretch_ratio();
    }
    // When the box is too short, spare is 0 and children keep their minimums, running past the
    // end.
    double spare = std::max(0.0, length - used);
    double start = 0;
    if (ratio_sum > 0) {
        // Whole pixels: the rounding remainder goes to the last expanding child.
        double given = 0;
        size_t last = 0;
        for (size_t i = 0; i < kids.size(); ++i) {
            int flags = vertical_ ? kids[i]->get_v_size_flags() : kids[i]->get_h_size_flags();
            if (!(flags & SIZE_EXPAND)) continue;
            // With 100 spare and three equal ratios, each gets 33 and the last gets the remaining
            // 1.
            double extra = std::floor(spare * kids[i]->get_stretch_ratio() / ratio_sum);
            lengths[i] += extra;
            given += extra;
            last = i;
        }
        lengths[last] += spare - given;
    } else if (alignment_ == Alignment::CENTER) {
        start = std::floor(spare / 2);
    } else if (alignment_ == Alignment::END) {
        start = spare;
    }
    double at = start;
    for (size_t i = 0; i < kids.size(); ++i) {
        // Each child is offered the full width across the axis.
        Rect2 r = vertical_ ? Rect2(0, at, size.x, lengths[i]) : Rect2(at, 0, lengths[i], size.y);
        fit_child_in_rect(kids[i], r);
        at += lengths[i] + sep;
    }
}

}  // namespace engine
