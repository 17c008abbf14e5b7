#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// The light flask: released in the protagonist's hand it refills her light, then drifts away
// in its burst ("smash", which frees it); with a full light she simply drops it. Other carriers
// cannot use it.
class LiquidFear : public GRABBABLE {
    VCLASS(LiquidFear, GRABBABLE)
public:
    static constexpr double DRIFT_SPEED = 40;
    static void bind(engine::ClassBuilder<LiquidFear>& b);
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    void self_physics_process(double delta) override;
    // Used up: leaves the hand into the world in front of the carrier and bursts.
    void use(engine::Node* player);
};

}  // namespace game
