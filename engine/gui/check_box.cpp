/*
 * Adds a state icon to the left of a button's label: the minimum size grows by the icon and a gap,
 * and drawing takes the same width off the content before draw_label fills the rest.
 */
#include "engine/gui/check_box.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

VREGISTER(CheckBox)

CheckBox::CheckBox() {
    set_name("CheckBox");
    set_toggle_mode(true);
    set_text_align(TextAlign::LEFT);
}

Vector2 CheckBox::_get_minimum_size() const {
    Vector2 m = Button::_get_minimum_size();
    // Measured with the "unchecked" icon in both states, so toggling does not shift the layout.
    if (auto icon = get_icon("unchecked")) {
        m.x += icon->get_width() + get_constant("hseparation");
        m.y = std::max(m.y, double(icon->get_height()));
    }
    return m;
}

void CheckBox::_draw() {
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    draw_background(p);
    auto box = get_current_stylebox();
    Rect2 content = box ? box->content_rect(Rect2({}, get_size())) : Rect2({}, get_size());
    if (auto icon = get_icon(is_pressed() ? "checked" : "unchecked")) {
        const double y = content.position.y + std::floor((content.size.y - icon->get_height()) / 2);
        p.texture(icon, Rect2(content.position.x, y, icon->get_width(), icon->get_height()), {},
                  is_disabled() ? Color(1, 1, 1, 0.4f) : Color(1, 1, 1, 1));
        const double used = icon->get_width() + get_constant("hseparation");
        // With content at x 4, 100 wide, a 16 wide icon and a gap of 4, the label gets x 24 and a
        // width of 80.
        content.position.x += used;
        content.size.x -= used;
    }
    draw_label(p, content);
}

}  // namespace engine
