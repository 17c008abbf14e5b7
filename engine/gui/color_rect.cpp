#include "engine/gui/color_rect.hpp"

namespace engine {

VREGISTER(ColorRect)

void ColorRect::bind(ClassBuilder<ColorRect>& b) {
    b.property("color", &ColorRect::get_frame_color, &ColorRect::set_frame_color);
}

}  // namespace engine
