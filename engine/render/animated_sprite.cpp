/*
 * Steps through the frames of a named animation as time passes and draws the current one. _process
 * adds the scaled frame time to elapsed_ and spends it one frame period at a time; _draw looks up
 * the texture by animation name and frame number. Code that changes the picture calls update() to
 * ask for a redraw. The setters that switch frames or animation also clear elapsed_, so the new
 * frame gets its full time.
 */
#include "engine/render/animated_sprite.hpp"

#include "engine/core/log.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/render/signal_names.hpp"

namespace engine {

VREGISTER(AnimatedSprite)

void AnimatedSprite::bind(ClassBuilder<AnimatedSprite>& b) {
    b.property("frames", &AnimatedSprite::get_sprite_frames, &AnimatedSprite::set_sprite_frames);
    b.property("animation", &AnimatedSprite::get_animation, &AnimatedSprite::set_animation);
    b.property("frame", &AnimatedSprite::get_frame, &AnimatedSprite::set_frame);
    b.property("speed_scale", &AnimatedSprite::get_speed_scale, &AnimatedSprite::set_speed_scale);
    b.property("playing", &AnimatedSprite::is_playing, &AnimatedSprite::set_playing);
    b.property("centered", &AnimatedSprite::is_centered, &AnimatedSprite::set_centered);
    b.property("offset", &AnimatedSprite::get_offset, &AnimatedSprite::set_offset);
    b.property("flip_h", &AnimatedSprite::is_flipped_h, &AnimatedSprite::set_flip_h);
    b.property("flip_v", &AnimatedSprite::is_flipped_v, &AnimatedSprite::set_flip_v);
    b.method("play", &AnimatedSprite::play, {std::string()});
    b.method("stop", &AnimatedSprite::stop);
    b.method("is_playing", &AnimatedSprite::is_playing);
    b.signal(render::signals::ANIMATION_FINISHED);
    b.signal(render::signals::FRAME_CHANGED);
}

void AnimatedSprite::set_sprite_frames(std::shared_ptr<SpriteFrames> f) {
    frames_ = std::move(f);
    // The animation name is kept, and the jump to frame 0 emits no frame_changed.
    frame_ = 0;
    elapsed_ = 0;
    update();
}

void AnimatedSprite::set_animation(const std::string& name) {
    if (name == animation_) return;
    // An unknown name is logged but still taken, which also lets the name be set before the frames
    // are.
    if (frames_ && !frames_->has_animation(name))
        log::error("AnimatedSprite " + get_name() + ": no animation '" + name + "'");
    animation_ = name;
    frame_ = 0;
    elapsed_ = 0;
    update();
}

void AnimatedSprite::set_frame(int f) {
    int count = frames_ ? frames_->get_frame_count(animation_) : 0;
    // With no frames to count, only negative numbers are refused, as there is no upper bound to
    // check against.
    if (f < 0 || (count > 0 && f >= count)) {
        log::error("AnimatedSprite " + get_name() + ": frame " + std::to_string(f) + " is outside '" + animation_ +
                   "'");
        return;
    }
    if (f == frame_) return;
    frame_ = f;
    elapsed_ = 0;
    update();
    emit_signal(render::signals::FRAME_CHANGED);
}

void AnimatedSprite::set_playing(bool on) { playing_ = on; }

void AnimatedSprite::play(const std::string& name) {
    if (!name.empty()) set_animation(name);
    // Does not rewind: with the same animation, play goes on from the current frame and the time
    // already spent on it.
    playing_ = true;
}

void AnimatedSprite::_process(double delta) {
    if (!playing_ || !frames_) return;
    const SpriteFrames::Animation* a = frames_->find(animation_);
    // A speed of 0 would divide by zero below. A scale of 0 or less holds the frame; it does not
    // play backwards.
    if (!a || a->frames.empty() || a->speed <= 0 || speed_scale_ <= 0) return;
    elapsed_ += delta * speed_scale_;
    // At speed 10 a frame lasts 0.1 s. From frame 0 of 4, with nothing elapsed, a delta of 0.25
    // moves to frame 2 and leaves about 0.05 for the next call.
    const double period = 1.0 / a->speed;
    const int count = int(a->frames.size());
    // A long frame may step several frames; a non-looping animation finishes once its last
    // frame has been shown for a full period.
    while (elapsed_ >= period && playing_) {
        elapsed_ -= period;
        if (frame_ + 1 < count) {
            ++frame_;
            update();
            emit_signal(render::signals::FRAME_CHANGED);
        } else if (a->loop) {
            frame_ = 0;
            update();
            emit_signal(render::signals::ANIMATION_FINISHED);
            emit_signal(render::signals::FRAME_CHANGED);
        } else {
            // Ends the loop as well; frame_ stays on the last frame. The flag is cleared before
            // the signal, so a handler that calls play() is not undone.
            playing_ = false;
            emit_signal(render::signals::ANIMATION_FINISHED);
        }
    }
}

void AnimatedSprite::_draw() {
    if (!frames_) return;
    auto tex = frames_->get_frame(animation_, frame_);
    if (!tex) return;
    Vector2 size = tex->get_size();
    Vector2 pos = offset_;
    // Floored so that odd sizes stay on whole pixels: a 15 by 9 texture with no offset is drawn
    // from (-7, -4).
    if (centered_) pos -= (size * 0.5).floor();
    draw_cache(*this).texture_rect_region(tex, Rect2(pos, size), Rect2({}, size), Color(1, 1, 1, 1), flip_h_, flip_v_);
}

}  // namespace engine
