/*
 * Shows one texture in a control's rectangle. After the early exits of _draw, stretch_ picks the
 * destination and, for tiles, the part of the texture to use; the flip flags are passed on in each
 * mode. The texture and expand_ decide the minimum size, so their setters announce it, while the
 * stretch mode and the flips only need a redraw.
 */
#include "engine/gui/texture_rect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_painter.hpp"

namespace engine {

VREGISTER(TextureRect)

void TextureRect::bind(ClassBuilder<TextureRect>& b) {
    b.property("texture", &TextureRect::get_texture, &TextureRect::set_texture);
    b.property("expand", &TextureRect::has_expand, &TextureRect::set_expand);
    b.property("stretch_mode", &TextureRect::get_stretch_mode, &TextureRect::set_stretch_mode);
    b.property("flip_h", &TextureRect::is_flipped_h, &TextureRect::set_flip_h);
    b.property("flip_v", &TextureRect::is_flipped_v, &TextureRect::set_flip_v);
}

TextureRect::TextureRect() {
    set_name("TextureRect");
    set_mouse_filter(MouseFilter::PASS);
}

void TextureRect::set_texture(std::shared_ptr<Texture> t) {
    texture_ = std::move(t);
    update();
    minimum_size_changed();
}

void TextureRect::set_expand(bool on) {
    expand_ = on;
    update();
    minimum_size_changed();
}

Vector2 TextureRect::_get_minimum_size() const { return !expand_ && texture_ ? texture_->get_size() : Vector2(); }

void TextureRect::_draw() {
    if (!texture_) return;
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    const Vector2 size = get_size(), tex = texture_->get_size();
    // The code below relies on this: the aspect modes divide by these sizes, and a step of zero
    // would keep the tile loops running forever.
    if (tex.x <= 0 || tex.y <= 0) return;
    switch (stretch_) {
        case StretchMode::SCALE: p.texture(texture_, Rect2({}, size), {}, Color(1, 1, 1, 1), flip_h_, flip_v_); return;
        case StretchMode::TILE: {
            // Whole copies, and the cut ones at the right and bottom edges drawn as parts.
            for (double y = 0; y < size.y; y += tex.y)
                for (double x = 0; x < size.x; x += tex.x) {
                    // Source and destination get the same size, so a cut tile is cropped and not
                    // squeezed. A control 100 wide with a 64-wide texture gets copies at x = 0 and
                    // x = 64, the second 36 wide.
                    Vector2 part{std::min(tex.x, size.x - x), std::min(tex.y, size.y - y)};
                    p.texture(texture_, Rect2(x, y, part.x, part.y), Rect2({}, part), Color(1, 1, 1, 1), flip_h_,
                              flip_v_);
                }
            return;
        }
        case StretchMode::KEEP: p.texture(texture_, Rect2({}, tex), {}, Color(1, 1, 1, 1), flip_h_, flip_v_); return;
        case StretchMode::KEEP_CENTERED: {
            // For a texture larger than the control the offset is negative, and the texture sticks
            // out on both sides.
            Vector2 at{std::floor((size.x - tex.x) / 2), std::floor((size.y - tex.y) / 2)};
            p.texture(texture_, Rect2(at, tex), {}, Color(1, 1, 1, 1), flip_h_, flip_v_);
            return;
        }
        case StretchMode::KEEP_ASPECT:
        case StretchMode::KEEP_ASPECT_CENTERED: {
            // The smaller factor makes both axes fit: a 64 by 32 texture in 200 by 50 gets
            // min(3.125, 1.5625) and becomes 100 by 50. Centred, it then starts at x = 50;
            // otherwise it stays at the corner.
            const double k = std::min(size.x / tex.x, size.y / tex.y);
            const Vector2 fit{std::round(tex.x * k), std::round(tex.y * k)};
            Vector2 at;
            if (stretch_ == StretchMode::KEEP_ASPECT_CENTERED)
                at = {std::floor((size.x - fit.x) / 2), std::floor((size.y - fit.y) / 2)};
            p.texture(texture_, Rect2(at, fit), {}, Color(1, 1, 1, 1), flip_h_, flip_v_);
            return;
        }
    }
}

}  // namespace engine
