#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A texture, or one cell of a sheet of hframes x vframes cells (frame counts row by row).
// Centred on its position unless `centered` is off (then drawn from the top-left).
class Sprite : public Node2D {
    VCLASS(Sprite, Node2D)
public:
    static void bind(ClassBuilder<Sprite>& b);

    void set_texture(std::shared_ptr<Texture> t);
    const std::shared_ptr<Texture>& get_texture() const { return texture_; }
    // Loads by resource path; a missing file shows the placeholder.
    void set_texture_path(const std::string& path) { set_texture(Texture::load(path)); }

    void set_hframes(int n);
    int get_hframes() const { return hframes_; }
    void set_vframes(int n);
    int get_vframes() const { return vframes_; }
    // Out-of-range frames are refused with a log line.
    void set_frame(int f);
    int get_frame() const { return frame_; }
    void set_frame_coords(Vector2 c) { set_frame(int(c.y) * hframes_ + int(c.x)); }
    Vector2 get_frame_coords() const { return {double(frame_ % hframes_), double(frame_ / hframes_)}; }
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
    void set_region(bool on) {
        region_ = on;
        update();
    }
    bool is_region() const { return region_; }
    void set_region_rect(Rect2 r) {
        region_rect_ = r;
        update();
    }
    Rect2 get_region_rect() const { return region_rect_; }

    // The drawn rectangle in local coordinates (offset and centring applied).
    Rect2 get_rect() const;

    void _draw() override;

private:
    Rect2 source_rect() const;
    std::shared_ptr<Texture> texture_;
    int hframes_ = 1, vframes_ = 1, frame_ = 0;
    bool centered_ = true, flip_h_ = false, flip_v_ = false, region_ = false;
    Vector2 offset_;
    Rect2 region_rect_;
};

}  // namespace engine
