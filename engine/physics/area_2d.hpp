#pragma once
#include <vector>

#include "engine/physics/collision_object_2d.hpp"

namespace engine {

// Reports bodies and areas that come into and leave its shapes, after each physics step:
// signals body_entered(body), body_exited(body), area_entered(area), area_exited(area).
// Overlaps are listed oldest first. An area that leaves the tree reports exits for what it
// still overlaps, except while the tree changes scene or is torn down.
class Area2D : public CollisionObject2D {
    VCLASS(Area2D, CollisionObject2D)
public:
    static void bind(ClassBuilder<Area2D>& b);
    Area2D() : CollisionObject2D(BodyKind::AREA) {}

    void set_monitoring(bool on);
    bool is_monitoring() const { return monitoring_; }
    void set_monitorable(bool on);
    bool is_monitorable() const { return monitorable_; }

    std::vector<Node*> get_overlapping_bodies() const;
    std::vector<Node*> get_overlapping_areas() const;
    bool overlaps_body(const Node* body) const;
    bool overlaps_area(const Node* area) const;

protected:
    void _collider_created() override;
    void _collider_destroying() override;

private:
    std::vector<Node*> overlapping(bool areas) const;
    Array overlapping_bodies_array() const;
    Array overlapping_areas_array() const;
    bool monitoring_ = true;
    bool monitorable_ = true;
};

}  // namespace engine
