#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A healing rose: released in the protagonist's hand it heals her by AMOUNT (twice that while
// "rainbowcolor" is [0, 1, 1]) and drifts away in its healing burst ("smash", which frees it).
// At full health she drops it again with the hint "full_health". Other carriers cannot use it.
class WitheredRose : public GRABBABLE {
    VCLASS(WitheredRose, GRABBABLE)
public:
    static constexpr double DRIFT_SPEED = 40;
    static void bind(engine::ClassBuilder<WitheredRose>& b);

    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    // Drifts along its direction while it is being used.
    void self_physics_process(double delta) override;
    // Used up: leaves the hand into the world in front of the carrier and bursts.
    void heal(engine::Node* player);

    int AMOUNT = 1;
};

}  // namespace game
