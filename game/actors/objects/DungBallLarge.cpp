/*
 * Rolls a body along `direction` and bends that direction at walls and victims. _ready() starts a
 * task that arms the hit box a frame later; from then on each physics step moves the ball, spins
 * the sprite and grows the sleeve together with the hit box. Wall bounces and hits both set a new
 * unit direction and pass it to _squish(). The life timer stops all of this and ends the ball.
 */
#include "game/actors/objects/DungBallLarge.hpp"

#include <cmath>

#include "engine/audio/audio_stream_player_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/utils/Hitbox.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(DungBallLarge)

void DungBallLarge::bind(engine::ClassBuilder<DungBallLarge>& b) {
    b.field("direction", &DungBallLarge::direction);
    b.field("softpause", &DungBallLarge::softpause);
    b.method("hit", &DungBallLarge::hit);
    b.method("_squish", &DungBallLarge::_squish);
    b.method("set_softpause", &DungBallLarge::set_softpause);
    b.method("_on_LifeTimer_timeout", &DungBallLarge::_on_LifeTimer_timeout);
}

void DungBallLarge::effect(const char* name, bool on) const {
    if (engine::Node* e = get_node_or_null(name)) e->call_if_exists("activate", on);
}

void DungBallLarge::_ready() {
    Super::_ready();
    add_to_group(Effects::GROUP_SOFTPAUSE);
    start(start_rolling());
}

engine::Task<void> DungBallLarge::start_rolling() {
    co_await engine::wait_frames(1);
    if (auto* box = get_node_as<Hitbox>("Hitbox")) box->enable(true);
    effect("Dust", true);
    effect("Dust2", true);
    if (auto* sound = get_node_as<engine::AudioStreamPlayer2D>("Sound")) sound->play();
}

void DungBallLarge::_physics_process(double delta) {
    // The soft pause only zeroes the motion; `direction` is kept, so the ball rolls on the same
    // way afterwards.
    const engine::Vector2 motion = softpause ? engine::Vector2() : direction * SPEED;
    const engine::Vector2 velocity = move_and_slide(motion);
    // A returned velocity that differs from the one asked for means something got in the way. The
    // first slide collision alone decides the bounce; without one the ball takes the direction it
    // was really moved in.
    if (velocity != motion) {
        if (get_slide_count() > 0) {
            direction = direction.bounce(get_slide_collision(0).normal).normalized();
            _squish(direction);
        } else {
            direction = velocity.normalized();
        }
    }
    auto* sleeve = get_node_as<engine::Node2D>("Sleeve");
    auto* sprite = get_node_as<engine::Node2D>("Sleeve/Sprite");
    // The spin is 4 radians a second, negative when rolling left. A ball going straight up or down
    // has x = 0 and spins as if it rolled right.
    if (sprite) sprite->set_rotation(sprite->get_rotation() + (direction.x < 0 ? -1 : 1) * ROTATION_SPEED * delta);
    if (sleeve) {
        // Growth stops at full size: a sleeve starting at scale 0.3 needs 0.7 / 0.14 = 5 seconds.
        // The hit box is not under the sleeve, so it is given the scale by hand to keep its reach
        // equal to the picture.
        const double grown = std::min(1.0, sleeve->get_scale().x + GROW_SPEED * delta);
        sleeve->set_scale({grown, grown});
        if (auto* box = get_node_as<engine::Node2D>("Hitbox")) box->set_scale(sleeve->get_scale());
    }
}

void DungBallLarge::hit(engine::Node* target, engine::Node*) {
    auto* victim = dynamic_cast<engine::Node2D*>(target);
    if (!victim) return;
    const engine::Vector2 toward = victim->get_global_position() - get_global_position();
    victim->call_if_exists("get_hurt", DAMAGE, static_cast<engine::Node*>(this), toward);
    // Rolls away at its own speed: the vector to the victim is a distance, not a speed.
    direction = (-toward).normalized();
    _squish(direction);
}

void DungBallLarge::_squish(engine::Vector2 d) {
    auto* sprite = get_node_as<engine::Node2D>("Sleeve/Sprite");
    if (!sprite) return;
    // Scale works along the sprite's own axes, so the world direction is first turned back by the
    // sprite's rotation. With d = (1, 0) and a sprite turned by 90 degrees, `turned` is (0, -1)
    // and the scale (1, 0.8): the sprite's y axis lies along the roll, and that is the side
    // pressed flat.
    const engine::Vector2 turned = d.rotated(-sprite->get_rotation());
    const engine::Vector2 s(std::abs(turned.x) * SQUISH, std::abs(turned.y) * SQUISH);
    sprite->set_scale(engine::Vector2(1, 1) - s);
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim"); anim && anim->has_animation("squish"))
        anim->play("squish");
}

void DungBallLarge::_on_LifeTimer_timeout() {
    // Movement and hit box go off first, so the ball neither rolls nor hurts while "die" plays.
    // Without that animation it has to be freed here.
    set_physics_process(false);
    if (auto* box = get_node_as<Hitbox>("Hitbox")) box->enable(false);
    effect("Smoke", false);
    if (auto* sound = get_node_as<engine::AudioStreamPlayer2D>("Sound")) sound->stop();
    auto* anim = get_node_as<engine::AnimationPlayer>("Anim");
    if (anim && anim->has_animation("die")) anim->play("die");
    else queue_free();
}

}  // namespace game
