#pragma once
#include "engine/physics/area_2d.hpp"

namespace game {

// An area around a climbable zone: she climbs while inside. Its blocking body ClimbCollision
// (layers 5 and 6, empty mask; 20 px deeper at top and bottom than a rectangle area) keeps
// out bodies that mask either bit, which she does not.
class ClimbArea : public engine::Area2D {
    VCLASS(ClimbArea, engine::Area2D)
public:
    static constexpr double COLLISION_MARGIN = 20;
    static constexpr const char* CLIMB_COLLISION = "ClimbCollision";
    ClimbArea();
    static void bind(engine::ClassBuilder<ClimbArea>&) {}
    void _ready() override;

private:
    void on_body_entered(engine::Node* body);
    void on_body_exited(engine::Node* body);
};

}  // namespace game
