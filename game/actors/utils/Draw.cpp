#include "game/actors/utils/Draw.hpp"

#include <cmath>

namespace game {

VREGISTER(Draw)

void Draw::bind(engine::ClassBuilder<Draw>& b) {
    b.field("color", &Draw::color);
    b.field("radius", &Draw::radius);
    b.field("width", &Draw::width);
    b.method("draw_polygons", &Draw::draw_polygons);
}

Draw::Draw() { set_name("Draw"); }

// The game has no editor: in the running game the drawing hides itself.
void Draw::_ready() { hide(); }

engine::Color Draw::fill_color(int i) { return {float(1 - i / 5.0), 0, 1, 0.5}; }
engine::Color Draw::outline_color(int i) { return {float(1 - i / 5.0), 0, 0, 1}; }

void Draw::_draw() {
    // 0 to 3π: the arc runs past its start, closing the circle without a seam.
    draw_arc({0, 0}, radius, 0, 3 * M_PI, ARC_POINTS, color, width);
    for (size_t i = 0; i < polygons.size(); ++i) {
        if (polygons[i].size() < 3) continue;
        draw_colored_polygon(polygons[i], fill_color(int(i)));
        draw_polygon_outline(polygons[i], outline_color(int(i)), 2);
    }
}

void Draw::draw_polygons(const engine::Array& list) {
    polygons.clear();
    for (int64_t i = 0; i < list.size(); ++i) {
        std::vector<engine::Vector2> points;
        const engine::Array poly = list[i].to_array();
        for (int64_t k = 0; k < poly.size(); ++k) points.push_back(poly[k].to_vector2());
        polygons.push_back(std::move(points));
    }
    update();
}

}  // namespace game
