#pragma once
#include <memory>

#include "engine/gui/base_button.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A button drawn with one texture per state; the normal texture gives its minimum size.
class TextureButton : public BaseButton {
    VCLASS(TextureButton, BaseButton)
public:
    TextureButton();
    static void bind(ClassBuilder<TextureButton>& b);

    using TexturePtr = std::shared_ptr<Texture>;
    const TexturePtr& get_normal_texture() const { return normal_; }
    void set_normal_texture(TexturePtr t);
    const TexturePtr& get_pressed_texture() const { return pressed_; }
    void set_pressed_texture(TexturePtr t) {
        pressed_ = std::move(t);
        update();
    }
    const TexturePtr& get_hover_texture() const { return hover_; }
    void set_hover_texture(TexturePtr t) {
        hover_ = std::move(t);
        update();
    }
    const TexturePtr& get_disabled_texture() const { return disabled_; }
    void set_disabled_texture(TexturePtr t) {
        disabled_ = std::move(t);
        update();
    }
    const TexturePtr& get_focused_texture() const { return focused_; }
    void set_focused_texture(TexturePtr t) {
        focused_ = std::move(t);
        update();
    }
    bool get_expand() const { return expand_; }
    void set_expand(bool on);

    Vector2 _get_minimum_size() const override;
    // The texture the current state shows (falls back to the normal one).
    TexturePtr get_current_texture() const;
    // The state's texture (stretched to the rectangle with expand), the focused one over it.
    void _draw() override;

private:
    TexturePtr normal_, pressed_, hover_, disabled_, focused_;
    bool expand_ = false;
};

}  // namespace engine
