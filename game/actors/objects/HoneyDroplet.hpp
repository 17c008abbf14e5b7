#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A drop of honey: thrown, it bursts at the first body it touches into a HoneyPatch (its
// "smash" animation calls _add_patch()). Its guide shows the aim assist's bend, but the drop
// flies straight along the facing.
class HoneyDroplet : public GRABBABLE {
    VCLASS(HoneyDroplet, GRABBABLE)
public:
    static constexpr double SPEED = 280;
    static constexpr const char* PATCH_SCENE = "actors/objects/HoneyPatch";
    // In flight it also notices the bodies on this layer.
    static constexpr int FLIGHT_MASK_BIT = 2;
    static void bind(engine::ClassBuilder<HoneyDroplet>& b);

    void set_direction(engine::Vector2 new_direction) override;
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    void self_physics_process(double delta) override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_drop_direction = {}) override;
    // Leaves the hand for the carrier's parent (not the world foreground).
    void fly();
    void smash();
    void _add_patch();

    bool _is_flying = false;

private:
    bool patched_ = false;
};

}  // namespace game
