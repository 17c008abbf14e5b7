/*
 * Paints a collision node's shape in one colour and repaints it when the shape changes. Drawing
 * records which shape object was painted and at which version; the check made on each process tick
 * compares the current shape with that record and asks for a redraw when they differ.
 */
#include "game/scenes/draw_collision_shape.hpp"

#include "engine/core/rect2.hpp"
#include "engine/physics/capsule_shape_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"

namespace game {

using engine::Rect2;
using engine::Vector2;

VREGISTER(draw_collision_shape)

void draw_collision_shape::bind(engine::ClassBuilder<draw_collision_shape>& b) {
    b.property("color", &draw_collision_shape::get_color, &draw_collision_shape::set_color);
}

void draw_collision_shape::set_color(engine::Color c) {
    color_ = c;
    update();
}

void draw_collision_shape::_draw() {
    const engine::Shape2DPtr shape = get_shape();
    // Recorded before the early return, so that a node without a shape counts as painted too and
    // is not redrawn on every tick.
    drawn_shape_ = shape;
    drawn_version_ = shape ? shape->version() : 0;
    if (!shape) return;
    namespace ph = engine;
    if (auto* circle = dynamic_cast<const ph::CircleShape2D*>(shape.get())) {
        draw_circle({0, 0}, circle->get_radius(), color_);
    } else if (auto* rect = dynamic_cast<const ph::RectangleShape2D*>(shape.get())) {
        const Vector2 e = rect->get_extents();
        draw_rect(Rect2(-e, e * 2), color_);
    } else if (auto* capsule = dynamic_cast<const ph::CapsuleShape2D*>(shape.get())) {
        // `height` is the distance between the two circle centres.
        const double r = capsule->get_radius(), h = capsule->get_height();
        draw_circle({0, h / 2}, r, color_);
        draw_circle({0, -h / 2}, r, color_);
        // With r = 10 and h = 30 this covers x -10..10 and y -15..15; the circles add 10 at each
        // end, 50 in all.
        draw_rect(Rect2(Vector2(-r, -h / 2), Vector2(2 * r, h)), color_);
    }
}

void draw_collision_shape::_process(double) {
    const engine::Shape2DPtr shape = get_shape();
    // The version catches edits to the same object.
    if (shape != drawn_shape_.lock() || (shape ? shape->version() : 0) != drawn_version_) update();
}

}  // namespace game
