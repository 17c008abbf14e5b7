#pragma once
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/physics/physics_space.hpp"

namespace engine {

// A ray from this node's origin to `cast_to` (local coordinates), updated every physics
// tick while enabled, or on demand with force_raycast_update. A disabled ray keeps its last
// result, so it still names its last collider. A zero-length ray reports the shape that
// contains its origin.
class RayCast2D : public Node2D {
    VCLASS(RayCast2D, Node2D)
public:
    static void bind(ClassBuilder<RayCast2D>& b);

    // A ray switched off leaves the physics pass.
    void set_enabled(bool on) {
        enabled_ = on;
        set_physics_process_needed(on);
    }
    bool is_enabled() const { return enabled_; }
    void set_cast_to(Vector2 to) { cast_to_ = to; }
    Vector2 get_cast_to() const { return cast_to_; }
    void set_exclude_parent_body(bool on) { exclude_parent_ = on; }
    bool get_exclude_parent_body() const { return exclude_parent_; }
    void set_collision_mask(uint32_t m) { mask_ = m; }
    uint32_t get_collision_mask() const { return mask_; }
    void set_collision_mask_bit(int bit, bool on);
    bool get_collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (mask_ >> bit) & 1u; }
    void set_collide_with_bodies(bool on) { bodies_ = on; }
    bool is_collide_with_bodies_enabled() const { return bodies_; }
    void set_collide_with_areas(bool on) { areas_ = on; }
    bool is_collide_with_areas_enabled() const { return areas_; }
    void add_exception(Node* node);
    void remove_exception(Node* node);
    void clear_exceptions() { exceptions_.clear(); }

    void force_raycast_update();
    bool is_colliding() const { return colliding_; }
    // The node hit last; null once it is freed.
    Object* get_collider() const;
    Vector2 get_collision_point() const { return point_; }
    Vector2 get_collision_normal() const { return normal_; }

    void _physics_process(double delta) override;

private:
    bool enabled_ = true;
    Vector2 cast_to_{0, 50};
    bool exclude_parent_ = true;
    uint32_t mask_ = 1;
    bool bodies_ = true;
    bool areas_ = false;
    std::vector<ObjectID> exceptions_;
    // The filter of the last cast, where it ran and what the bodies were then; the next
    // cast's filter is made in the other.
    QueryFilter filter_, next_filter_;
    uint64_t cast_body_edits_ = 0;
    Vector2 cast_from_, cast_end_;
    bool colliding_ = false;
    ObjectID collider_;
    Vector2 point_, normal_;
};

}  // namespace engine
