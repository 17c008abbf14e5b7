#include "game/actors/objects/LiquidFear.hpp"

#include "engine/input/input_event.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(LiquidFear)

void LiquidFear::bind(engine::ClassBuilder<LiquidFear>& b) { b.method("use", &LiquidFear::use); }

void LiquidFear::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    engine::Node* player = player_carrier();
    if (!event.is_action_released("interact") || !player) return;
    if (player->call_if_exists("refresh_light").to_bool()) {
        player->call_if_exists("throw");
        use(player);
    } else {
        player->call_if_exists("drop");
    }
}

void LiquidFear::use(engine::Node*) {
    state = USE;
    grabbable_uses = 0;
    can_get_grabbed = false;
    set_physics_process(true);
    WorldManager* wm = WorldManager::try_get();
    leave_carrier_for(wm ? wm->get_foreground() : nullptr);
    play_animation("smash");
}

void LiquidFear::self_physics_process(double delta) {
    if (state == USE) set_position(get_position() + direction * DRIFT_SPEED * delta);
    else GRABBABLE::self_physics_process(delta);
}

}  // namespace game
