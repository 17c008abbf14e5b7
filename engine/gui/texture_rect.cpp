#include "engine/gui/texture_rect.hpp"

namespace engine {

VREGISTER(TextureRect)

void TextureRect::bind(ClassBuilder<TextureRect>& b) {
    b.property("texture", &TextureRect::get_texture, &TextureRect::set_texture);
    b.property("expand", &TextureRect::has_expand, &TextureRect::set_expand);
    b.property("stretch_mode", &TextureRect::get_stretch_mode, &TextureRect::set_stretch_mode);
    b.property("flip_h", &TextureRect::is_flipped_h, &TextureRect::set_flip_h);
}

TextureRect::TextureRect() {
    set_name("TextureRect");
    set_mouse_filter(MouseFilter::PASS);
}

void TextureRect::set_texture(std::shared_ptr<render::Texture> t) {
    texture_ = std::move(t);
    minimum_size_changed();
}

void TextureRect::set_expand(bool on) {
    expand_ = on;
    minimum_size_changed();
}

Vector2 TextureRect::_get_minimum_size() const { return !expand_ && texture_ ? texture_->get_size() : Vector2(); }

}  // namespace engine
