/*
 * Builds a collision shape from a polygon outline and offers it to the parent collision object.
 * Changing the points or the mode rebuilds shape_ and then, inside the tree, makes the parent
 * rebuild its whole shape list; toggling the disabled flag needs only the second step. Entering
 * the tree announces the shape, and leaving withdraws it from the parent.
 */
#include "engine/physics/collision_polygon_2d.hpp"

#include "engine/core/log.hpp"
#include "engine/geometry/geometry.hpp"
#include "engine/physics/collision_object_2d.hpp"
#include "engine/physics/concave_polygon_shape_2d.hpp"
#include "engine/physics/convex_polygon_shape_2d.hpp"

namespace engine {

VREGISTER(CollisionPolygon2D)

void CollisionPolygon2D::bind(ClassBuilder<CollisionPolygon2D>& b) {
    b.property("polygon", &CollisionPolygon2D::get_polygon_array, &CollisionPolygon2D::set_polygon_array);
    b.property("build_mode", &CollisionPolygon2D::get_build_mode, &CollisionPolygon2D::set_build_mode);
    b.property("disabled", &CollisionPolygon2D::is_disabled, &CollisionPolygon2D::set_disabled);
}

Array CollisionPolygon2D::get_polygon_array() const {
    Array a;
    for (Vector2 p : polygon_) a.append(p);
    return a;
}

void CollisionPolygon2D::set_polygon_array(const Array& a) { set_polygon(geometry::to_points(Variant(a))); }

void CollisionPolygon2D::set_polygon(std::vector<Vector2> points) {
    polygon_ = std::move(points);
    rebuild();
    // Outside the tree the new shape is only kept; _enter_tree() announces it later.
    if (is_inside_tree()) notify_parent();
}

void CollisionPolygon2D::set_build_mode(int mode) {
    // Any value other than BUILD_SEGMENTS falls back to solids.
    build_mode_ = mode == BUILD_SEGMENTS ? BUILD_SEGMENTS : BUILD_SOLIDS;
    rebuild();
    if (is_inside_tree()) notify_parent();
}

void CollisionPolygon2D::set_disabled(bool on) {
    if (disabled_ == on) return;
    disabled_ = on;
    if (is_inside_tree()) notify_parent();
}

void CollisionPolygon2D::rebuild() {
    if (polygon_.size() < 3) {
        // The parent passes over a child with an empty shape, so a short outline collides with
        // nothing.
        shape_ = nullptr;
        return;
    }
    if (build_mode_ == BUILD_SEGMENTS) {
        std::vector<Vector2> segs;
        for (size_t i = 0; i < polygon_.size(); ++i) {
            segs.push_back(polygon_[i]);
            // The modulo closes the outline: points a, b, c give the pairs a-b, b-c and c-a.
            segs.push_back(polygon_[(i + 1) % polygon_.size()]);
        }
        shape_ = std::make_shared<ConcavePolygonShape2D>(std::move(segs));
    } else {
        shape_ = std::make_shared<ConvexPolygonShape2D>(polygon_);
    }
}

void CollisionPolygon2D::notify_parent() { CollisionObject2D::shapes_changed_in(get_parent()); }

void CollisionPolygon2D::_enter_tree() { notify_parent(); }

void CollisionPolygon2D::_exit_tree() { CollisionObject2D::shape_leaving(get_parent(), shape_); }

}  // namespace engine
