#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// The priest turned into a heavy object (the priest character makes it outside the tree, turns
// it with set_direction, then adds it): blocks while it rests, like the bone.
class PriestObject : public GRABBABLE {
    VCLASS(PriestObject, GRABBABLE)
public:
    static void bind(engine::ClassBuilder<PriestObject>& b);
    void self_ready() override;
    // The base, then it no longer blocks.
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void self_physics_process(double delta) override { heavy_slide(delta); }
    // The base; the sprite is mirrored when x < 0.
    void set_direction(engine::Vector2 new_direction) override;
};

}  // namespace game
