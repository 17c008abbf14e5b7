#pragma once
#include "engine/physics/area_2d.hpp"

namespace engine {
class InputEvent;
}

namespace game {

// Base of the areas through which rooms, characters and set pieces react to the protagonist.
// An interaction trigger answers the input she hands it with self_unhandled_input.
class TRIGGER : public engine::physics::Area2D {
    VCLASS(TRIGGER, engine::physics::Area2D)
public:
    static void bind(engine::ClassBuilder<TRIGGER>& b);
    // The input event she hands to the closest interaction trigger; the base ignores it.
    virtual void self_unhandled_input(const engine::InputEvent& event, engine::Node* triggerer) {
        (void)event;
        (void)triggerer;
    }
};

}  // namespace game
