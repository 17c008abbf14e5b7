/*
 * Measures a container as the largest width and the largest height among its visible children, and
 * centres each child separately, so they overlap.
 */
#include "engine/gui/center_container.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

VREGISTER(CenterContainer)

void CenterContainer::bind(ClassBuilder<CenterContainer>& b) {
    b.property("use_top_left", &CenterContainer::is_using_top_left, &CenterContainer::set_use_top_left);
}

void CenterContainer::set_use_top_left(bool on) {
    use_top_left_ = on;
    minimum_size_changed();  // placed by its top-left corner it needs no room
    // Asked for explicitly, since a smaller minimum leaves the size as it is and would not move
    // the children.
    queue_sort();
}

Vector2 CenterContainer::_get_minimum_size() const {
    if (use_top_left_) return {};
    Vector2 m;
    for (Control* c : get_layout_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        m.x = std::max(m.x, cm.x);
        m.y = std::max(m.y, cm.y);
    }
    return m;
}

void CenterContainer::_sort_children() {
    for (Control* c : get_layout_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        // In a 100x50 container a 30x21 child lands at (35, 14); around the top-left corner it
        // lands at (-15, -11).
        Vector2 at = use_top_left_ ? (cm * -0.5).floor() : ((get_size() - cm) * 0.5).floor();
        c->set_rect(Rect2(at, cm));
    }
}

}  // namespace engine
