/*
 * Stacks its children in one shared area inside the theme's margins. The minimum size and the
 * placement read the same four constants and must stay in step.
 */
#include "engine/gui/margin_container.hpp"

#include <algorithm>

namespace engine {

VREGISTER(MarginContainer)

Vector2 MarginContainer::_get_minimum_size() const {
    Vector2 m;
    // Each axis takes its own largest child: 40x10 and 20x30 with margins of 5 need 50x40.
    for (Control* c : get_layout_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        m.x = std::max(m.x, cm.x);
        m.y = std::max(m.y, cm.y);
    }
    m.x += get_constant("margin_left") + get_constant("margin_right");
    m.y += get_constant("margin_top") + get_constant("margin_bottom");
    return m;
}

void MarginContainer::_sort_children() {
    const double l = get_constant("margin_left"), t = get_constant("margin_top");
    const double r = get_constant("margin_right"), b = get_constant("margin_bottom");
    Rect2 area(l, t, get_size().x - l - r, get_size().y - t - b);
    for (Control* c : get_layout_children()) fit_child_in_rect(c, area);
}

}  // namespace engine
