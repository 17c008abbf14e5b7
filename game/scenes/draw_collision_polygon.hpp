#pragma once
#include <vector>

#include "engine/core/color.hpp"
#include "engine/physics/collision_polygon_2d.hpp"

namespace game {

// A collision polygon that also paints its outline as one filled area in `color`, so that a
// room's walls can be seen while it is built and played. It collides exactly as a plain
// collision polygon does.
//
// The fill follows the polygon: a changed outline is drawn anew before the next frame.
class draw_collision_polygon : public engine::CollisionPolygon2D {
    VCLASS(draw_collision_polygon, engine::CollisionPolygon2D)
public:
    static void bind(engine::ClassBuilder<draw_collision_polygon>& b);

    engine::Color get_color() const { return color_; }
    // Stores the colour and redraws.
    void set_color(engine::Color c);

    void _draw() override;
    void _process(double delta) override;

private:
    engine::Color color_{1, 1, 1, 1};
    std::vector<engine::Vector2> drawn_;
};

}  // namespace game
