#pragma once
#include "engine/physics/area_2d.hpp"

namespace game {

// An ingredient piece as drops make it: an area given its drift direction before it enters the
// tree. The pickup itself (drifting, bouncing, the counter) belongs to the object's own class.
class Ingredients : public engine::Area2D {
    VCLASS(Ingredients, engine::Area2D)
public:
    static void bind(engine::ClassBuilder<Ingredients>& b);
    engine::Vector2 direction{1, 0};
};

}  // namespace game
