#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/color.hpp"
#include "engine/physics/collision_shape_2d.hpp"

namespace engine {
class Shape2D;
}

namespace game {

// A collision shape that also paints its shape filled in `color`, centred on the node:
// a circle of its radius, a rectangle from minus to plus its half-extents, or a vertical
// capsule as two circles `height` apart joined by a rectangle. Other shapes (segments,
// polygon shapes) draw nothing. It collides exactly as a plain collision shape does.
//
// The fill follows the shape: another shape, or an edit of this one, is drawn anew before
// the next frame.
class draw_collision_shape : public engine::CollisionShape2D {
    VCLASS(draw_collision_shape, engine::CollisionShape2D)
public:
    static void bind(engine::ClassBuilder<draw_collision_shape>& b);

    engine::Color get_color() const { return color_; }
    // Stores the colour and redraws.
    void set_color(engine::Color c);

    void _draw() override;
    void _process(double delta) override;

private:
    engine::Color color_{1, 1, 1, 1};
    std::weak_ptr<engine::Shape2D> drawn_shape_;
    uint64_t drawn_version_ = 0;
};

}  // namespace game
