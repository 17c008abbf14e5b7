/*
 * Lays out children in a grid whose cell sizes are worked out afresh from their minimum sizes on
 * each pass. measure() serves both the minimum size reported upwards and the sort, so the two
 * agree on how many columns and rows exist. The sort then widens expanding tracks to fill the
 * actual size before it places each child.
 */
#include "engine/gui/grid_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

VREGISTER(GridContainer)

void GridContainer::bind(ClassBuilder<GridContainer>& b) {
    b.property("columns", &GridContainer::get_columns, &GridContainer::set_columns);
}

GridContainer::GridContainer() { set_name("GridContainer"); }

// Clamping to 1 matters because measure() divides by the column count and takes remainders with
// it.
void GridContainer::set_columns(int n) {
    if (n < 1) {
        log::warning("GridContainer " + get_name() + ": columns must be at least 1 (got " + std::to_string(n) + ")");
        n = 1;
    }
    columns_ = n;
    minimum_size_changed();
    queue_sort();
}

void GridContainer::measure(std::vector<double>& widths, std::vector<double>& heights) const {
    const auto kids = get_layout_children();
    const size_t cols = size_t(columns_);
    // Columns that no child reaches get no entry, so they add no separation: 2 children in 5
    // columns give 2 widths.
    widths.assign(std::min(cols, kids.size()), 0);
    // Rounds up to whole rows: 7 children in 3 columns give (7 + 2) / 3 = 3.
    heights.assign((kids.size() + cols - 1) / cols, 0);
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 m = kids[i]->get_combined_minimum_size();
        widths[i % cols] = std::max(widths[i % cols], m.x);
        heights[i / cols] = std::max(heights[i / cols], m.y);
    }
}

Vector2 GridContainer::_get_minimum_size() const {
    std::vector<double> w, h;
    measure(w, h);
    Vector2 m;
    for (double x : w) m.x += x;
    for (double y : h) m.y += y;
    if (w.size() > 1) m.x += double(get_constant("hseparation")) * double(w.size() - 1);
    if (h.size() > 1) m.y += double(get_constant("vseparation")) * double(h.size() - 1);
    return m;
}

void GridContainer::_sort_children() {
    const auto kids = get_layout_children();
    if (kids.empty()) return;
    std::vector<double> w, h;
    measure(w, h);
    const size_t cols = size_t(columns_);
    std::vector<bool> col_expand(w.size(), false), row_expand(h.size(), false);
    for (size_t i = 0; i < kids.size(); ++i) {
        // One expanding child is enough to make its whole column or row expand.
        if (kids[i]->get_h_size_flags() & SIZE_EXPAND) col_expand[i % cols] = true;
        if (kids[i]->get_v_size_flags() & SIZE_EXPAND) row_expand[i / cols] = true;
    }
    const double hsep = get_constant("hseparation"), vsep = get_constant("vseparation");
    auto share = [](std::vector<double>& lengths, const std::vector<bool>& expand, double total, double sep) {
        double used = sep * double(lengths.size() > 0 ? lengths.size() - 1 : 0);
        size_t n = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            used += lengths[i];
            n += expand[i];
        }
        double spare = total - used;
        if (n == 0 || spare <= 0) return;
        // Whole pixels go to each expanding track and the last one takes the remainder: 10 spare
        // over 3 tracks adds 3, 3 and 4.
        double each = std::floor(spare / double(n));
        double left = spare - each * double(n);
        for (size_t i = 0; i < lengths.size(); ++i) {
            if (!expand[i]) continue;
            lengths[i] += each + (--n == 0 ? left : 0);
        }
    };
    share(w, col_expand, get_size().x, hsep);
    share(h, row_expand, get_size().y, vsep);
    double y = 0;
    for (size_t row = 0; row < h.size(); ++row) {
        double x = 0;
        for (size_t col = 0; col < w.size(); ++col) {
            size_t i = row * cols + col;
            // The last row may be only partly filled.
            if (i >= kids.size()) break;
            fit_child_in_rect(kids[i], Rect2(x, y, w[col], h[row]));
            x += w[col] + hsep;
        }
        y += h[row] + vsep;
    }
}

}  // namespace engine
