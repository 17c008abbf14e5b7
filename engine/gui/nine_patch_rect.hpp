#pragma once
#include <array>
#include <memory>

#include "engine/gui/control.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A frame drawn from a texture as a nine-patch: the four margins keep their size, the edges and
// the middle stretch to the rectangle. The margins together are the minimum size.
class NinePatchRect : public Control {
    VCLASS(NinePatchRect, Control)
public:
    NinePatchRect();
    static void bind(ClassBuilder<NinePatchRect>& b);

    const std::shared_ptr<Texture>& get_texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture> t) {
        texture_ = std::move(t);
        update();
    }
    float get_patch_margin(Side side) const { return margins_[side]; }
    void set_patch_margin(Side side, float px);
    Rect2 get_region_rect() const { return region_; }
    void set_region_rect(Rect2 r) {
        region_ = r;
        update();
    }
    bool is_draw_center_enabled() const { return draw_center_; }
    void set_draw_center(bool on) {
        draw_center_ = on;
        update();
    }
    Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    template <int S>
    float patch_getter() const {
        return margins_[S];
    }
    template <int S>
    void patch_setter(float v) {
        set_patch_margin(Side(S), v);
    }
    std::shared_ptr<Texture> texture_;
    std::array<float, 4> margins_{0, 0, 0, 0};
    Rect2 region_;
    bool draw_center_ = true;
};

}  // namespace engine
