#pragma once
#include <memory>

#include "engine/gui/control.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// Shows a texture in its rectangle. Without `expand` the texture's size is the minimum size.
class TextureRect : public Control {
    VCLASS(TextureRect, Control)
public:
    enum class StretchMode {
        SCALE = 0,
        TILE = 1,
        KEEP = 2,
        KEEP_CENTERED = 3,
        KEEP_ASPECT = 4,
        KEEP_ASPECT_CENTERED = 5
    };
    TextureRect();
    static void bind(ClassBuilder<TextureRect>& b);

    const std::shared_ptr<Texture>& get_texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture> t);
    bool has_expand() const { return expand_; }
    void set_expand(bool on);
    StretchMode get_stretch_mode() const { return stretch_; }
    void set_stretch_mode(StretchMode m) {
        stretch_ = m;
        update();
    }
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool on) {
        flip_h_ = on;
        update();
    }
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool on) {
        flip_v_ = on;
        update();
    }
    Vector2 _get_minimum_size() const override;
    // The texture placed by the stretch mode: scaled to the rectangle, tiled, kept at its size
    // (at the corner or centred), or scaled keeping its aspect (at the corner or centred).
    void _draw() override;

private:
    std::shared_ptr<Texture> texture_;
    bool expand_ = false;
    bool flip_h_ = false;
    bool flip_v_ = false;
    StretchMode stretch_ = StretchMode::SCALE;
};

}  // namespace engine
