#pragma once
#include <memory>

#include "engine/gui/control.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// Shows a texture in its rectangle. Without `expand` the texture's size is the minimum size.
class TextureRect : public Control {
    VCLASS(TextureRect, Control)
public:
    enum class StretchMode { SCALE = 0, TILE = 1, KEEP = 2, KEEP_CENTERED = 3, KEEP_ASPECT = 4, KEEP_ASPECT_CENTERED = 5 };
    TextureRect();
    static void bind(ClassBuilder<TextureRect>& b);

    const std::shared_ptr<render::Texture>& get_texture() const { return texture_; }
    void set_texture(std::shared_ptr<render::Texture> t);
    bool has_expand() const { return expand_; }
    void set_expand(bool on);
    StretchMode get_stretch_mode() const { return stretch_; }
    void set_stretch_mode(StretchMode m) { stretch_ = m; }
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool on) { flip_h_ = on; }
    Vector2 _get_minimum_size() const override;

private:
    std::shared_ptr<render::Texture> texture_;
    bool expand_ = false;
    bool flip_h_ = false;
    StretchMode stretch_ = StretchMode::SCALE;
};

}  // namespace engine
