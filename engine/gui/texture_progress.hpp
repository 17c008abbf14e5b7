#pragma once
#include <memory>

#include "engine/gui/range.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A meter drawn from textures: "under" below, "progress" revealed by the value's ratio along
// the fill direction, "over" on top. The under (or progress) texture gives the minimum size.
class TextureProgress : public Range {
    VCLASS(TextureProgress, Range)
public:
    enum class FillMode { LEFT_TO_RIGHT = 0, RIGHT_TO_LEFT = 1, TOP_TO_BOTTOM = 2, BOTTOM_TO_TOP = 3 };
    using TexturePtr = std::shared_ptr<Texture>;

    TextureProgress();
    static void bind(ClassBuilder<TextureProgress>& b);

    const TexturePtr& get_under_texture() const { return under_; }
    void set_under_texture(TexturePtr t);
    const TexturePtr& get_progress_texture() const { return progress_; }
    void set_progress_texture(TexturePtr t);
    const TexturePtr& get_over_texture() const { return over_; }
    void set_over_texture(TexturePtr t) {
        over_ = std::move(t);
        update();
    }
    FillMode get_fill_mode() const { return fill_; }
    void set_fill_mode(FillMode m) {
        fill_ = m;
        update();
    }
    Vector2 _get_minimum_size() const override;
    // Under, the shown part of progress at its place in the texture, over; all at their own
    // size from the top-left corner.
    void _draw() override;
    // The part of the progress texture shown now, in the texture's pixels.
    Rect2 get_progress_region() const;

private:
    TexturePtr under_, progress_, over_;
    FillMode fill_ = FillMode::LEFT_TO_RIGHT;
};

}  // namespace engine
