/*
 * Draws a style box and stacks all children in its content area. Sizing, placement and drawing
 * look up the same "panel" box, so they agree.
 */
#include "engine/gui/panel_container.hpp"

#include <algorithm>

#include "engine/gui/gui_painter.hpp"

namespace engine {

VREGISTER(PanelContainer)

PanelContainer::PanelContainer() {
    set_name("PanelContainer");
    set_mouse_filter(MouseFilter::STOP);
}

// The largest child on each axis plus the box's minimum size; without a box, just the children.
Vector2 PanelContainer::_get_minimum_size() const {
    Vector2 m;
    for (Control* c : get_layout_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        m.x = std::max(m.x, cm.x);
        m.y = std::max(m.y, cm.y);
    }
    if (auto box = get_stylebox("panel")) m += box->get_minimum_size();
    return m;
}

void PanelContainer::_sort_children() {
    Rect2 area({}, get_size());
    // Without a box the children get the whole rectangle.
    if (auto box = get_stylebox("panel")) area = box->content_rect(area);
    for (Control* c : get_layout_children()) fit_child_in_rect(c, area);
}

void PanelContainer::_draw() { GuiPainter(*this).style_box(get_stylebox("panel").get(), Rect2({}, get_size())); }

}  // namespace engine
