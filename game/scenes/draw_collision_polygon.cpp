#include "game/scenes/draw_collision_polygon.hpp"

namespace game {

VREGISTER(draw_collision_polygon)

void draw_collision_polygon::bind(engine::ClassBuilder<draw_collision_polygon>& b) {
    b.property("color", &draw_collision_polygon::get_color, &draw_collision_polygon::set_color);
}

void draw_collision_polygon::set_color(engine::Color c) {
    color_ = c;
    update();
}

void draw_collision_polygon::_draw() {
    drawn_ = get_polygon();
    // Fewer than three points enclose nothing.
    if (drawn_.size() < 3) return;
    draw_colored_polygon(drawn_, color_);
}

void draw_collision_polygon::_process(double) {
    // The collision polygon has no change signal; comparing the outline is cheap next to
    // drawing it, and scripts may rewrite it every tick.
    if (get_polygon() != drawn_) update();
}

}  // namespace game
