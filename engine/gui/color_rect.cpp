/*
 * Exposes the colour as a property and fills the control's whole rectangle, in local coordinates,
 * with it.
 */
#include "engine/gui/color_rect.hpp"

#include "engine/gui/gui_painter.hpp"

namespace engine {

VREGISTER(ColorRect)

void ColorRect::bind(ClassBuilder<ColorRect>& b) {
    b.property("color", &ColorRect::get_frame_color, &ColorRect::set_frame_color);
}

void ColorRect::_draw() { GuiPainter(*this).rect(Rect2({}, get_size()), color_); }

}  // namespace engine
