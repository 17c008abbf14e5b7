#pragma once
#include <array>
#include <memory>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/resource.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// The look of a control's background in one state: nothing, a flat colour with a border, or a
// nine-patch texture. The three kinds share this header: each is a handful of fields, and the
// themes and controls that use one use them all.
class StyleBox : public Resource {
public:
    enum Side { LEFT = 0, TOP = 1, RIGHT = 2, BOTTOM = 3 };

    const char* resource_kind() const override { return "StyleBox"; }
    // A copy for one control to change without touching the theme's shared box.
    virtual std::shared_ptr<StyleBox> duplicate_box() const = 0;
    std::shared_ptr<Resource> duplicate() const override { return duplicate_box(); }

    // Room kept free inside the box for the content (text, icons), per side in pixels.
    // -1 means "the kind's own default" (the border width, the texture margins).
    void set_content_margin(Side side, float px) { content_margin_[side] = px; }
    float get_content_margin(Side side) const { return content_margin_[side]; }
    float get_margin(Side side) const {
        return content_margin_[side] >= 0 ? content_margin_[side] : default_margin(side);
    }
    Vector2 get_minimum_size() const {
        return {get_margin(LEFT) + get_margin(RIGHT), get_margin(TOP) + get_margin(BOTTOM)};
    }
    Vector2 get_offset() const { return {get_margin(LEFT), get_margin(TOP)}; }
    // The part of `rect` left for the content.
    Rect2 content_rect(const Rect2& rect) const {
        Vector2 min = get_minimum_size();
        return {rect.position + get_offset(), rect.size - min};
    }

protected:
    virtual float default_margin(Side) const { return 0; }
    std::array<float, 4> content_margin_{-1, -1, -1, -1};
};

// Draws nothing; keeps its content margins.
class StyleBoxEmpty : public StyleBox {
public:
    const char* resource_kind() const override { return "StyleBoxEmpty"; }
    std::shared_ptr<StyleBox> duplicate_box() const override { return std::make_shared<StyleBoxEmpty>(*this); }
};

// A filled rectangle with a border of its own colour.
class StyleBoxFlat : public StyleBox {
public:
    const char* resource_kind() const override { return "StyleBoxFlat"; }
    std::shared_ptr<StyleBox> duplicate_box() const override { return std::make_shared<StyleBoxFlat>(*this); }

    Color bg_color{0.6f, 0.6f, 0.6f, 1};
    bool draw_center = true;
    Color border_color{0.8f, 0.8f, 0.8f, 1};
    std::array<int, 4> border_width{0, 0, 0, 0};

    void set_border_width_all(int px) { border_width = {px, px, px, px}; }

protected:
    float default_margin(Side side) const override { return float(border_width[side]); }
};

// A texture stretched as a nine-patch: the margins stay at their size, the middle stretches.
class StyleBoxTexture : public StyleBox {
public:
    const char* resource_kind() const override { return "StyleBoxTexture"; }
    std::shared_ptr<StyleBox> duplicate_box() const override { return std::make_shared<StyleBoxTexture>(*this); }

    std::shared_ptr<Texture> texture;
    Rect2 region;                             // an empty region means the whole texture
    std::array<float, 4> margin{0, 0, 0, 0};  // nine-patch borders in texture pixels
    bool draw_center = true;
    Color modulate{1, 1, 1, 1};

protected:
    float default_margin(Side side) const override { return margin[side]; }
};

}  // namespace engine
