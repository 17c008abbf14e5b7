/*
 * On release of "interact", either spends the flask on the player's light or has her drop it.
 */
#include "game/actors/objects/LiquidFear.hpp"

#include "engine/input/input_event.hpp"

namespace game {

VREGISTER(LiquidFear)

void LiquidFear::bind(engine::ClassBuilder<LiquidFear>& b) { b.method("use", &LiquidFear::use); }

void LiquidFear::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    engine::Node* player = player_carrier();
    if (!event.is_action_released("interact") || !player) return;
    // The call both refills and answers whether it did; only then is the flask thrown and burst,
    // so a refused refill does not waste it.
    if (player->call_if_exists("refresh_light").to_bool()) {
        player->call_if_exists("throw");
        use(player);
    } else {
        player->call_if_exists("drop");
    }
}

void LiquidFear::use(engine::Node*) { burst_from_hand(); }

void LiquidFear::self_physics_process(double delta) { drift_while_used(delta, DRIFT_SPEED); }

}  // namespace game
