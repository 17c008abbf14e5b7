/*
 * Fills the control's rectangle with the theme's "panel" style box.
 */
#include "engine/gui/panel.hpp"

#include "engine/gui/gui_painter.hpp"

namespace engine {

VREGISTER(Panel)

void Panel::_draw() { GuiPainter(*this).style_box(get_stylebox("panel").get(), Rect2({}, get_size())); }

}  // namespace engine
