/*
 * Drives a thrown projectile that is aimed in the hand, flies straight and breaks on what it
 * meets. Input leads to fly(), which takes it out of the hand and records the thrower; the physics
 * tick then moves it until a wall is touched or hit() is called. Both ends go through smash() to
 * break_apart(). The state and _is_flying together choose between flight, drop slide and no tick
 * at all.
 */
#include "game/actors/objects/StonesSoul.hpp"

#include "engine/input/input_event.hpp"
#include "game/actors/utils/Hitbox.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(StonesSoul)

void StonesSoul::bind(engine::ClassBuilder<StonesSoul>& b) {
    b.field("SPEED", &StonesSoul::SPEED);
    b.field("DAMAGE", &StonesSoul::DAMAGE);
    b.field("_is_flying", &StonesSoul::_is_flying);
    b.property("caster", &StonesSoul::get_caster, &StonesSoul::set_caster);
    b.method("fly", &StonesSoul::fly_bound);
    b.method("smash", &StonesSoul::smash_bound);
    b.method("hit", &StonesSoul::hit_bound);
}

Hitbox* StonesSoul::hitbox() const { return known_child<Hitbox>("Hitbox", hitbox_seen_); }

void StonesSoul::set_direction(engine::Vector2 new_direction) { aim_guided(new_direction, true); }

void StonesSoul::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (aim_and_throw(event)) fly();
}

// Moves first and tests afterwards. Returns true when the step broke the projectile, so a caller
// can stop working on it.
bool StonesSoul::flight_step(double delta) {
    set_position(get_position() + direction * SPEED * delta);
    // A wall or an obstacle breaks it; a character whose body the hit box also touches is left
    // to the hit box, which reports the character's hurt box.
    Hitbox* box = hitbox();
    // Without a hit box any overlapping body breaks it. With one, a body seen by both is left
    // alone, otherwise the projectile would break before its damage is dealt.
    if (!get_overlapping_bodies().empty() && (!box || box->get_overlapping_bodies().empty())) {
        smash();
        return true;
    }
    return false;
}

void StonesSoul::self_physics_process(double delta) {
    if (state == USE && _is_flying) flight_step(delta);
    else if (state == DROP) drop_slide_move_first(delta, !bounce_unnormalised);
    else set_physics_process(false);
}

void StonesSoul::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    effect("AimPointer", false);
    // A null grabber leaves the flight flag, the uses and the hit box untouched; a real one makes
    // the projectile ready for a fresh throw.
    if (!grabber) return;
    _is_flying = false;
    grabbable_uses = 1;
    if (Hitbox* box = hitbox()) box->enable(false);
}

void StonesSoul::get_dropped(engine::Vector2 new_drop_direction) {
    GRABBABLE::get_dropped(new_drop_direction);
    effect("AimPointer", false);
}

void StonesSoul::fly() {
    _is_flying = true;
    // If there is no thrower, caster and attacker keep their earlier values and the flight starts
    // all the same.
    if (engine::Node* thrower = leave_hand_for_flight()) {
        caster = thrower;
        // Set after the move: entering the foreground must not reset it.
        if (Hitbox* box = hitbox()) box->attacker = thrower;
    }
    take_flight(true);
}

// The switches let callers vary the ending. smash() asks for chunks, a disabled hit box and a
// shake of 2, without a shockwave.
void StonesSoul::break_apart(bool chunks, bool hitbox_off, double shake_strength, bool shockwave) {
    play_animation("smash");
    // Stopping the tick keeps the pieces where the projectile broke while the animation plays.
    set_physics_process(false);
    if (hitbox_off)
        if (Hitbox* box = hitbox()) box->enable(false);
    if (chunks) effect("ChunkEmitter", true, direction);
    shake(0.5, shake_strength, direction);
    // The shockwave is added under the projectile's parent, so it is skipped when there is none.
    if (shockwave)
        if (Effects* fx = Effects::try_get(); fx && get_parent())
            fx->drop_shockwave(get_global_position(), get_parent());
}

void StonesSoul::smash() { break_apart(true, true, 2, false); }

void StonesSoul::hit(engine::Node* target, engine::Node*) {
    if (!target) return;
    // Damage is dealt before breaking, with the caster and flight direction passed along; a target
    // without get_hurt still breaks the projectile.
    target->call_if_exists("get_hurt", DAMAGE, caster.get(), direction);
    smash();
}

}  // namespace game
