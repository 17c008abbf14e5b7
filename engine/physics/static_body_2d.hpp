#pragma once
#include "engine/physics/collision_object_2d.hpp"

namespace engine {

// A body that never moves by itself. It may be made, shaped and moved at run time.
class StaticBody2D : public CollisionObject2D {
    VCLASS(StaticBody2D, CollisionObject2D)
public:
    StaticBody2D() : CollisionObject2D(BodyKind::STATIC) {}
};

}  // namespace engine
