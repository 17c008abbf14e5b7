/*
 * Turns a carried object into a bomb through one flag. Releasing "interact" sets is_active and
 * asks the carrier to drop it; idle() then reads the flag and starts the countdown instead of the
 * usual rest. Both the bound smash() and a hit lead to the burst.
 */
#include "game/actors/objects/WhiteDwarf.hpp"

#include "engine/input/input_event.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(WhiteDwarf)

void WhiteDwarf::bind(engine::ClassBuilder<WhiteDwarf>& b) {
    b.field("DAMAGE", &WhiteDwarf::DAMAGE);
    b.field("is_active", &WhiteDwarf::is_active);
    b.method("smash", &WhiteDwarf::smash);
    b.method("hit", &WhiteDwarf::hit);
}

void WhiteDwarf::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (!event.is_action_released("interact") || !carrier()) return;
    // Set before the drop, so that idle() finds the bomb armed however soon it is reached.
    is_active = true;
    carrier()->call_if_exists("drop");
}

void WhiteDwarf::idle() {
    if (!is_active) return GRABBABLE::idle();
    state = IDLE;
    can_get_grabbed = false;
    if (engine::RayCast2D* ray = drop_ray()) ray->set_enabled(false);
    play_animation("countdown");
}

void WhiteDwarf::smash() {
    play_animation("smash");
    set_physics_process(false);
    shake(0.5, 2, direction);
    // The shockwave is given to the parent, not to the bomb, so it does not depend on the bomb
    // staying alive.
    if (Effects* fx = Effects::try_get(); fx && get_parent()) fx->drop_shockwave(get_global_position(), get_parent());
}

void WhiteDwarf::hit(engine::Node* target, engine::Node*) {
    if (!target) return;
    // The damage goes out before the burst; a null target causes neither.
    target->call_if_exists("get_hurt", DAMAGE, static_cast<engine::Node*>(this), direction);
    smash();
}

}  // namespace game
