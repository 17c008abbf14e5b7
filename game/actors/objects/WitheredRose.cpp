/*
 * Spends the rose only if the carrier's "heal" call reports success; otherwise it is dropped
 * unspent with a hint. The drift is run from the physics tick by the base class's helper.
 */
#include "game/actors/objects/WitheredRose.hpp"

#include "engine/input/input_event.hpp"

namespace game {

VREGISTER(WitheredRose)

void WitheredRose::bind(engine::ClassBuilder<WitheredRose>& b) {
    b.field("AMOUNT", &WitheredRose::AMOUNT);
    b.method("heal", &WitheredRose::heal);
}

void WitheredRose::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    engine::Node* player = player_carrier();
    if (!event.is_action_released("interact") || !player) return;
    // With AMOUNT 1 this asks for 1 point of healing, or 2 under the matching rainbow colour.
    const int m = rainbow_is(0, 1, 1) ? 2 : 1;
    if (player->call_if_exists("heal", int64_t(AMOUNT * m)).to_bool()) {
        player->call_if_exists("throw");
        heal(player);
    } else {
        player->call_if_exists("drop");
        hud_hint("full_health");
    }
}

void WitheredRose::heal(engine::Node*) { burst_from_hand(); }

void WitheredRose::self_physics_process(double delta) { drift_while_used(delta, DRIFT_SPEED); }

}  // namespace game
