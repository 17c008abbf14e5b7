#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A bomb: released from the hand it is armed and dropped, slides, and when its drop ends
// counts down ("countdown", 1.5 s, which arms its hit box and calls smash()); then every hurt
// box its hit box reaches takes DAMAGE, the protagonist's too, since the bomb names itself as
// the attacker. An armed bomb cannot be picked up.
class WhiteDwarf : public GRABBABLE {
    VCLASS(WhiteDwarf, GRABBABLE)
public:
    static void bind(engine::ClassBuilder<WhiteDwarf>& b);

    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    // Armed: rests ungrabbable and counts down; otherwise the base.
    void idle() override;
    void smash();
    void hit(engine::Node* target, engine::Node* hitbox);

    double DAMAGE = 3;
    bool is_active = false;
};

}  // namespace game
