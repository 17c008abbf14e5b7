/*
 * Holds a colour, opaque white at first, and paints the control's area with it; setting the colour
 * requests a redraw but no layout.
 */
#pragma once
#include "engine/gui/control.hpp"

namespace engine {

// A rectangle of one colour.
class ColorRect : public Control {
    VCLASS(ColorRect, Control)
public:
    ColorRect() { set_name("ColorRect"); }
    static void bind(ClassBuilder<ColorRect>& b);
    Color get_frame_color() const { return color_; }
    void set_frame_color(Color c) {
        color_ = c;
        update();
    }
    void _draw() override;

private:
    Color color_{1, 1, 1, 1};
};

}  // namespace engine
