#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A sheep turned into a heavy object: made by the sheep character outside the tree with its
// direction and its own texture (set_texture), it blocks while it rests, like the bone.
class SheepObject : public GRABBABLE {
    VCLASS(SheepObject, GRABBABLE)
public:
    static void bind(engine::ClassBuilder<SheepObject>& b);
    void self_ready() override;
    // The base, then it no longer blocks.
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void self_physics_process(double delta) override { heavy_slide(delta); }
    void set_direction(engine::Vector2 new_direction) override;
    // The sprite takes the sheep's picture.
    void set_texture(const std::shared_ptr<engine::Texture>& texture);

private:
    void set_texture_bound(std::shared_ptr<engine::Texture> t) { set_texture(t); }
};

}  // namespace game
