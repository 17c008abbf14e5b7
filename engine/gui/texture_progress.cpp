/*
 * Paints a meter in layers and reveals the middle one by the range's ratio. get_progress_region
 * turns the ratio into a rectangle in texture pixels, and _draw uses it both as the source and as
 * the destination, so the shown texels keep their place while the meter fills.
 */
#include "engine/gui/texture_progress.hpp"

#include <cmath>

#include "engine/gui/gui_painter.hpp"

namespace engine {

VREGISTER(TextureProgress)

void TextureProgress::bind(ClassBuilder<TextureProgress>& b) {
    b.property("texture_under", &TextureProgress::get_under_texture, &TextureProgress::set_under_texture);
    b.property("texture_progress", &TextureProgress::get_progress_texture, &TextureProgress::set_progress_texture);
    b.property("texture_over", &TextureProgress::get_over_texture, &TextureProgress::set_over_texture);
    b.property("fill_mode", &TextureProgress::get_fill_mode, &TextureProgress::set_fill_mode);
}

TextureProgress::TextureProgress() {
    set_name("TextureProgress");
    set_mouse_filter(MouseFilter::PASS);
}

void TextureProgress::set_under_texture(TexturePtr t) {
    under_ = std::move(t);
    update();
    minimum_size_changed();
}
void TextureProgress::set_progress_texture(TexturePtr t) {
    progress_ = std::move(t);
    update();
    minimum_size_changed();
}

// The over texture has no say here, which is why its setter only asks for a redraw.
Vector2 TextureProgress::_get_minimum_size() const {
    if (under_) return under_->get_size();
    if (progress_) return progress_->get_size();
    return {};
}

Rect2 TextureProgress::get_progress_region() const {
    if (!progress_) return {};
    Vector2 s = progress_->get_size();
    double r = get_as_ratio();
    // Whole texels, so a meter moves in visible steps and never smears a pixel.
    double w = std::round(s.x * r), h = std::round(s.y * r);
    switch (fill_) {
        case FillMode::LEFT_TO_RIGHT: return {0, 0, w, s.y};
        // The start moves with the width, so the texture is uncovered from its right edge: 64 wide
        // at ratio 0.3 gives w = 19 and the part from x = 45 to 64.
        case FillMode::RIGHT_TO_LEFT: return {s.x - w, 0, w, s.y};
        case FillMode::TOP_TO_BOTTOM: return {0, 0, s.x, h};
        case FillMode::BOTTOM_TO_TOP: return {0, s.y - h, s.x, h};
    }
    return {};
}

void TextureProgress::_draw() {
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    if (under_) p.texture(under_, Rect2({}, under_->get_size()));
    if (progress_) {
        Rect2 part = get_progress_region();
        // A small ratio can round to nothing, as 64 * 0.005 = 0.32 does, and then the layer is
        // left out.
        if (part.size.x > 0 && part.size.y > 0) p.texture(progress_, part, part);
    }
    if (over_) p.texture(over_, Rect2({}, over_->get_size()));
}

}  // namespace engine
