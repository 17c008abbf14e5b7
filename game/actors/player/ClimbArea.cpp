/*
 * Tells bodies when they enter or leave a climbable area and builds a matching solid body for it.
 * The constructor wires the two signals, and each handler passes this area with true or false to a
 * body that has "set_climbing". _ready() copies the area's first usable shape into a static child,
 * so the solid part need not be placed by hand.
 */
#include "game/actors/player/ClimbArea.hpp"

#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "game/actors/player/PlayerNames.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(ClimbArea)

ClimbArea::ClimbArea() {
    connect("body_entered", this, &ClimbArea::on_body_entered);
    connect("body_exited", this, &ClimbArea::on_body_exited);
}

void ClimbArea::_ready() {
    // An existing child of this name is kept, so a second body is never added.
    if (has_node(CLIMB_COLLISION)) return;
    auto body = std::make_unique<engine::StaticBody2D>();
    body->set_name(CLIMB_COLLISION);
    body->set_collision_layer((1u << world_names::BIT_PLAYER) | (1u << player_names::BIT_CLIMB));
    // With an empty mask the body looks for nothing itself; others find it through its two layers.
    body->set_collision_mask(0);
    for (engine::Node* child : get_children_list()) {
        if (auto* shape = dynamic_cast<engine::CollisionShape2D*>(child)) {
            auto rect = std::dynamic_pointer_cast<engine::RectangleShape2D>(shape->get_shape());
            // A shape that is not a rectangle is passed over and the search goes on.
            if (!rect) continue;
            auto copy = std::make_shared<engine::RectangleShape2D>();
            // A new shape is made because widening the original would also change the area. The
            // margin is added to a half height, so the body is taller by twice COLLISION_MARGIN.
            copy->set_extents(rect->get_extents() + engine::Vector2(0, COLLISION_MARGIN));
            auto node = std::make_unique<engine::CollisionShape2D>();
            node->set_position(shape->get_position());
            node->set_shape(copy);
            body->add_child(std::move(node));
            break;
        }
        if (auto* polygon = dynamic_cast<engine::CollisionPolygon2D*>(child)) {
            auto node = std::make_unique<engine::CollisionPolygon2D>();
            node->set_position(polygon->get_position());
            // Polygons are taken as they are, without the margin.
            node->set_polygon(polygon->get_polygon());
            body->add_child(std::move(node));
            break;
        }
    }
    // Added after the loop, so the child list is not changed while it is being walked. If no child
    // fitted, the body goes in without a shape.
    add_child(std::move(body));
}

void ClimbArea::on_body_entered(engine::Node* body) {
    // The area is passed along so that the receiver can tell which one it entered.
    if (body && body->has_method("set_climbing")) body->call("set_climbing", static_cast<engine::Object*>(this), true);
}

void ClimbArea::on_body_exited(engine::Node* body) {
    if (body && body->has_method("set_climbing")) body->call("set_climbing", static_cast<engine::Object*>(this), false);
}

}  // namespace game
