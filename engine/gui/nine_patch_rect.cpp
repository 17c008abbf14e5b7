/*
 * Draws a texture region as a stretchable frame whose four margins also set the minimum size.
 * Scripted margin properties and set_patch_margin() share one array, in the order that
 * GuiPainter::nine_patch() expects.
 */
#include "engine/gui/nine_patch_rect.hpp"

#include "engine/gui/gui_painter.hpp"

namespace engine {

VREGISTER(NinePatchRect)

void NinePatchRect::bind(ClassBuilder<NinePatchRect>& b) {
    b.property("texture", &NinePatchRect::get_texture, &NinePatchRect::set_texture);
    // The template numbers index margins_: 0 left, 1 top, 2 right, 3 bottom.
    b.property("patch_margin_left", &NinePatchRect::patch_getter<0>, &NinePatchRect::patch_setter<0>);
    b.property("patch_margin_top", &NinePatchRect::patch_getter<1>, &NinePatchRect::patch_setter<1>);
    b.property("patch_margin_right", &NinePatchRect::patch_getter<2>, &NinePatchRect::patch_setter<2>);
    b.property("patch_margin_bottom", &NinePatchRect::patch_getter<3>, &NinePatchRect::patch_setter<3>);
    b.property("region_rect", &NinePatchRect::get_region_rect, &NinePatchRect::set_region_rect);
    b.property("draw_center", &NinePatchRect::is_draw_center_enabled, &NinePatchRect::set_draw_center);
}

NinePatchRect::NinePatchRect() {
    set_name("NinePatchRect");
    set_mouse_filter(MouseFilter::IGNORE);
}

void NinePatchRect::set_patch_margin(Side side, float px) {
    margins_[side] = px;
    update();
    minimum_size_changed();
}

// Opposite margins add up: 8 left and 8 right need a width of 16.
Vector2 NinePatchRect::_get_minimum_size() const {
    return {margins_[MARGIN_LEFT] + margins_[MARGIN_RIGHT], margins_[MARGIN_TOP] + margins_[MARGIN_BOTTOM]};
}

void NinePatchRect::_draw() {
    // An empty region, the default, draws the whole texture. The temporary painter is flushed as
    // the statement ends.
    GuiPainter(*this).nine_patch(texture_, Rect2({}, get_size()), region_, margins_, draw_center_);
}

}  // namespace engine
