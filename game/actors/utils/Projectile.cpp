/*
 * Drives a shot through the states LAUNCH, FLY and BURST, and lets `state` decide what its
 * callbacks may do. _ready() arms the hit box and calls launch(); fly() starts the flight timer,
 * and the timeout, a hit or a touched body leads to burst(). Hits and the timer call burst()
 * directly, while body contacts go through a deferred call. Whichever comes first wins, as burst()
 * ignores a shot that has already burst.
 */
#include "game/actors/utils/Projectile.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/utils/Hitbox.hpp"

namespace game {

VREGISTER(Projectile)

void Projectile::bind(engine::ClassBuilder<Projectile>& b) {
    b.property("state", &Projectile::get_state, &Projectile::set_state);
    b.field("direction", &Projectile::direction);
    b.property("caster", &Projectile::get_caster, &Projectile::set_caster);
    b.field("speed", &Projectile::speed);
    b.method("launch", &Projectile::launch);
    b.method("fly", &Projectile::fly);
    b.method("burst", &Projectile::burst);
    b.method("hit", &Projectile::hit_bound);
    b.method("_on_Projectile_body_entered", &Projectile::body_entered_bound);
}

Projectile::Projectile() { connect("body_entered", this, &Projectile::body_entered_bound); }

void Projectile::_ready() {
    add_to_group("projectiles");
    if (auto* timer = get_node_as<engine::Timer>("FlightTimer")) timer->connect("timeout", this, &Projectile::burst);
    set_hitbox(true);
    set_physics_process(true);
    launch();
}

void Projectile::play(const char* anim) {
    auto* player = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (player && player->has_animation(anim)) player->play(anim);
}

void Projectile::set_hitbox(bool on) {
    if (auto* box = get_node_as<Hitbox>(HITBOX)) box->enable(on);
}

void Projectile::launch() {
    state = LAUNCH;
    play("launch");
}

void Projectile::fly() {
    state = FLY;
    if (auto* timer = get_node_as<engine::Timer>("FlightTimer")) timer->start();
    play("fly");
}

void Projectile::burst() {
    // Several causes can end the same shot; without this check a second one would halve the speed
    // again, 220 to 110 to 55, and start the animation over.
    if (state == BURST) return;
    state = BURST;
    speed *= 0.5;
    set_collision_mask(0);
    play("burst");
    set_hitbox(false);
}

void Projectile::_physics_process(double delta) {
    // A launching shot stays where it is, and a bursting one drifts on at the halved speed.
    // `direction` is used as given, so its length scales the speed too.
    if (state == FLY || state == BURST) set_position(get_position() + direction * speed * delta);
}

void Projectile::burst_at_frame_end() {
    // Two bodies entered before the deferred call runs share one burst.
    if (burst_queued_) return;
    burst_queued_ = true;
    defer([this] {
        burst_queued_ = false;
        burst();
    });
}

void Projectile::_on_Projectile_body_entered(engine::Node* body) {
    if (state == LAUNCH && direction.y >= 0) {
        start_collider = body;
        return;
    }
    if (!start_collider.get()) burst_at_frame_end();
}

void Projectile::hit(engine::Node* getting_hit, engine::Node*) {
    if (!getting_hit) return;
    engine::Node* shooter = get_caster();
    // A character spares its own faction: the members of its faction group.
    if (shooter != this && shooter->has_property("fraction")) {
        const std::string faction = shooter->get("fraction").to_string();
        if (!faction.empty() && getting_hit->is_in_group(faction)) return;
    }
    // Its own caster is passed by, without bursting.
    if (getting_hit == shooter) return;
    // A target without get_hurt takes no damage but still makes the shot burst.
    if (getting_hit->has_method("get_hurt")) getting_hit->call("get_hurt", DAMAGE, shooter, direction);
    burst();
}

}  // namespace game
