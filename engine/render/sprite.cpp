/*
 * Draws a texture or one cell of it, and keeps the frame index inside the grid. The setters change
 * state and call update(); the geometry is worked out afresh from that state in source_rect() and
 * get_rect(), which _draw() combines. Set the grid before the frame, since the default 1x1 grid
 * accepts frame 0 alone.
 */
#include "engine/render/sprite.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/render/signal_names.hpp"

namespace engine {

VREGISTER(Sprite)

void Sprite::bind(ClassBuilder<Sprite>& b) {
    b.property("texture", &Sprite::get_texture, &Sprite::set_texture);
    b.property("hframes", &Sprite::get_hframes, &Sprite::set_hframes);
    b.property("vframes", &Sprite::get_vframes, &Sprite::set_vframes);
    b.property("frame", &Sprite::get_frame, &Sprite::set_frame);
    b.property("frame_coords", &Sprite::get_frame_coords, &Sprite::set_frame_coords);
    b.property("centered", &Sprite::is_centered, &Sprite::set_centered);
    b.property("offset", &Sprite::get_offset, &Sprite::set_offset);
    b.property("flip_h", &Sprite::is_flipped_h, &Sprite::set_flip_h);
    b.property("flip_v", &Sprite::is_flipped_v, &Sprite::set_flip_v);
    b.property("region_enabled", &Sprite::is_region, &Sprite::set_region);
    b.property("region_rect", &Sprite::get_region_rect, &Sprite::set_region_rect);
    b.method("get_rect", &Sprite::get_rect);
    b.method("set_texture_path", &Sprite::set_texture_path);
    b.signal(render::signals::TEXTURE_CHANGED);
    b.signal(render::signals::FRAME_CHANGED);
}

void Sprite::set_texture(std::shared_ptr<Texture> t) {
    // Setting the same texture again neither redraws nor emits the signal.
    if (t == texture_) return;
    texture_ = std::move(t);
    update();
    emit_signal(render::signals::TEXTURE_CHANGED);
}

void Sprite::set_hframes(int n) {
    hframes_ = std::max(1, n);
    // Shrinking the grid pulls the frame back to the last cell: frame 7 of a 4x2 sheet becomes 3
    // when hframes drops to 2. No FRAME_CHANGED is emitted for this.
    frame_ = std::min(frame_, hframes_ * vframes_ - 1);
    update();
}

void Sprite::set_vframes(int n) {
    vframes_ = std::max(1, n);
    frame_ = std::min(frame_, hframes_ * vframes_ - 1);
    update();
}

void Sprite::set_frame(int f) {
    if (f < 0 || f >= hframes_ * vframes_) {
        log::error("Sprite " + get_name() + ": frame " + std::to_string(f) + " is outside 0.." +
                   std::to_string(hframes_ * vframes_ - 1));
        return;
    }
    if (f == frame_) return;
    frame_ = f;
    update();
    emit_signal(render::signals::FRAME_CHANGED);
}

// The grid divides the region when it is enabled, else the whole texture. On a 64x32 texture with
// 4x2 cells, a cell is 16x16 and frame 6 is column 2, row 1, so the rectangle starts at (32, 16).
// Without a texture it is empty.
Rect2 Sprite::source_rect() const {
    if (!texture_) return {};
    Rect2 base = region_ ? region_rect_ : Rect2({}, texture_->get_size());
    Vector2 cell{base.size.x / hframes_, base.size.y / vframes_};
    return Rect2(base.position + Vector2(double(frame_ % hframes_) * cell.x, double(frame_ / hframes_) * cell.y), cell);
}

Rect2 Sprite::get_rect() const {
    Rect2 src = source_rect();
    Vector2 pos = offset_;
    // Half the size is floored so that odd sizes still start on a whole pixel: a 15x16 cell with
    // no offset starts at (-7, -8).
    if (centered_) pos -= (src.size * 0.5).floor();
    return Rect2(pos, src.size);
}

void Sprite::_draw() {
    if (!texture_) return;
    draw_cache(*this).texture_rect_region(texture_, get_rect(), source_rect(), Color(1, 1, 1, 1), flip_h_, flip_v_);
}

}  // namespace engine
