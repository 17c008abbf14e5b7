#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/render/sprite_frames.hpp"

namespace engine {

// Plays one of the named animations of its SpriteFrames. A non-looping animation stops on
// its last frame and emits animation_finished once; a looping one emits it at each wrap.
class AnimatedSprite : public Node2D {
    VCLASS(AnimatedSprite, Node2D)
public:
    static void bind(ClassBuilder<AnimatedSprite>& b);

    void set_sprite_frames(std::shared_ptr<SpriteFrames> f);
    const std::shared_ptr<SpriteFrames>& get_sprite_frames() const { return frames_; }
    // Switching animation restarts at frame 0; the same name keeps the current frame.
    void set_animation(const std::string& name);
    const std::string& get_animation() const { return animation_; }
    void set_frame(int f);
    int get_frame() const { return frame_; }
    void set_speed_scale(double s) { speed_scale_ = s; }
    double get_speed_scale() const { return speed_scale_; }
    void set_playing(bool on);
    bool is_playing() const { return playing_; }
    // Plays `name` (the current one when empty).
    void play(const std::string& name = {});
    void stop() { playing_ = false; }
    void set_centered(bool on) {
        centered_ = on;
        update();
    }
    bool is_centered() const { return centered_; }
    void set_offset(Vector2 o) {
        offset_ = o;
        update();
    }
    Vector2 get_offset() const { return offset_; }
    void set_flip_h(bool on) {
        flip_h_ = on;
        update();
    }
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_v(bool on) {
        flip_v_ = on;
        update();
    }
    bool is_flipped_v() const { return flip_v_; }

    void _process(double delta) override;
    void _draw() override;

private:
    std::shared_ptr<SpriteFrames> frames_;
    std::string animation_ = "default";
    int frame_ = 0;
    double elapsed_ = 0;
    double speed_scale_ = 1;
    bool playing_ = false, centered_ = true, flip_h_ = false, flip_v_ = false;
    Vector2 offset_;
};

}  // namespace engine
