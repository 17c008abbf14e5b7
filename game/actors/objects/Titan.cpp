/*
 * Two separate stimuli drive this body. For light, the HUD signal and the area trigger both lead
 * to activate_light, which asks lit() for the present situation and acts only when it differs from
 * is_shaking. For a projectile, wake_up sets the motion and turns on the physics tick, which turns
 * itself off once the motion is spent. Meanwhile hop() waits for the jump to end and picks the
 * resting animation.
 */
#include "game/actors/objects/Titan.hpp"

#include <cmath>

#include "engine/physics/area_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/signal_names.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

using engine::Vector2;

VREGISTER(Titan)

void Titan::bind(engine::ClassBuilder<Titan>& b) {
    b.property("version", &Titan::get_version, &Titan::set_version);
    b.field("motion", &Titan::motion);
    b.field("is_shaking", &Titan::is_shaking);
    b.method("wake_up", &Titan::wake_up, {engine::Variant()});
    b.method("activate_light", &Titan::activate_light);
    b.method("_on_AreaTrigger_trigger_activated", &Titan::_on_AreaTrigger_trigger_activated);
}

void Titan::set_version(int64_t v) {
    version = int(v);
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(version);
}

void Titan::_ready() {
    set_physics_process(false);
    // A version set before the Sprite child can be found is only stored; its frame is shown here.
    set_version(version);
    if (auto* eye = get_node_as<engine::AnimationPlayer>("Sprite/Eye/Anim")) eye->set_speed_scale(2);
    // Deferred: the light control hears the same signal and switches the light first, in
    // whichever order the two were connected.
    if (UIInterface* ui = UIInterface::try_get())
        if (engine::Node* hud = ui->Hud(); hud && hud->has_signal(HUD::LIGHT_CHANGED))
            hud->connect(HUD::LIGHT_CHANGED, this, "activate_light", {}, engine::CONNECT_DEFERRED);
}

// The collision shape's place is preferred to the node's origin, since the squareness of a hit is
// measured toward this point.
Vector2 Titan::centre() const {
    auto* shape = get_node_as<engine::Node2D>("Collision");
    return shape ? shape->get_global_position() : get_global_position();
}

bool Titan::lit() const {
    auto* area = get_node_as<engine::Area2D>("AreaTrigger");
    if (!area) return false;
    for (engine::Node* body : area->get_overlapping_bodies()) {
        Vessa* her = object_utils::protagonist(body);
        LightControl* light = her ? her->Banshee() : nullptr;
        if (light && light->is_active) return true;
    }
    return false;
}

void Titan::activate_light() {
    auto* anim = get_node_as<engine::AnimationPlayer>("Anim");
    const bool on = lit();
    // Acting only on a change keeps repeated signals from restarting the eye and shake animations.
    if (on && !is_shaking) {
        is_shaking = true;
        if (auto* eye = get_node_as<engine::AnimationPlayer>("Sprite/Eye/Anim"); eye && eye->has_animation("open"))
            eye->play("open");
        if (anim) anim->play("shake");
    } else if (!on && is_shaking) {
        is_shaking = false;
        if (anim) anim->play("sleep");
    }
}

void Titan::_on_AreaTrigger_trigger_activated(engine::Node*, engine::Node*) { activate_light(); }

Vector2 Titan::push_direction(Vector2 direction, Vector2 from, Vector2 to) {
    // For a direction of (0.8, 0.6) the x axis wins. From (0, 0) to a centre at (10, 10) the dot
    // product is about 0.71 and the push is (1, 0); with the centre at (10, 40) it is about 0.24,
    // and the result is zero.
    Vector2 push = std::abs(direction.x) > std::abs(direction.y) ? Vector2(direction.x, 0) : Vector2(0, direction.y);
    if (push.normalized().dot((to - from).normalized()) < SQUARE_HIT) return {};
    return push.normalized();
}

void Titan::wake_up(engine::Node* projectile) {
    auto* shot = dynamic_cast<engine::Node2D*>(projectile);
    if (!shot) return;
    const Vector2 push = push_direction(shot->get("direction").to_vector2(), shot->get_global_position(), centre());
    if (push == Vector2()) return;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim")) anim->play("jump");
    object_utils::effect(*this, "FlatColor", true);
    // Replaces what is left of an earlier push instead of adding to it, so hits do not build up
    // speed.
    motion = push * MAX_SPEED;
    set_physics_process(true);
    start(hop());
}

engine::Task<void> Titan::hop() {
    auto* anim = get_node_as<engine::AnimationPlayer>("Anim");
    // Without a "jump" animation no end of it would be signalled, so the wait is skipped.
    if (anim && anim->has_animation("jump"))
        co_await engine::wait_signal(anim, engine::scene::signals::ANIMATION_FINISHED);
    object_utils::shake(0.5, 0.5);
    // is_shaking is read after the wait, so a change of light during the jump decides what plays
    // now.
    if (anim) anim->play(is_shaking ? "shake" : "sleep");
}

void Titan::_physics_process(double delta) {
    if (motion.length() > 0) {
        if (move_and_collide(motion * delta)) {
            motion = {};
        } else {
            // Delta enters twice, once for the step and once for the decay. At 60 ticks a second,
            // 1000 px/s shrinks to about 0.13 after one tick, making the second step about 0.002
            // px.
            motion = motion * (FRICTION * delta);
        }
    }
    // The test is for exact zero, reached by a collision or when the repeated tiny factor
    // underflows.
    if (motion.length() == 0) set_physics_process(false);
}

}  // namespace game
