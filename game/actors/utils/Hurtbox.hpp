#pragma once
#include "engine/physics/area_2d.hpp"

namespace game {

// The area through which an actor takes hits; armed hit boxes of other actors hurt its owner
// while it is active.
class Hurtbox : public engine::physics::Area2D {
    VCLASS(Hurtbox, engine::physics::Area2D)
public:
    static void bind(engine::ClassBuilder<Hurtbox>& b);
    void enable(bool on) { is_active = on; }
    bool is_active = true;
};

}  // namespace game
