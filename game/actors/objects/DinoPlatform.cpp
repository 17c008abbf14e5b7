/*
 * Raises a dino head once and keeps its neck pointing at a fixed anchor while it moves.
 * activate_platform moves state from "idle" to "raised" and starts the raise coroutine, which
 * plays the animations and turns on per-frame processing for their duration. Each processed frame
 * calls aim_body, which needs the Platform and Body nodes and an anchor found in _ready.
 */
#include "game/actors/objects/DinoPlatform.hpp"

#include "engine/physics/collision_shape_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/signal_names.hpp"
#include "game/actors/objects/CyclingPlatform.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/objects/PLATFORM.hpp"

namespace game {

using engine::Vector2;

VREGISTER(DinoPlatform)

void DinoPlatform::bind(engine::ClassBuilder<DinoPlatform>& b) {
    b.property("yPosition", &DinoPlatform::get_y_position, &DinoPlatform::set_y_position);
    b.field("state", &DinoPlatform::state);
    b.field("anker_point", &DinoPlatform::anker_point);
    b.method("get_platform_position", &DinoPlatform::get_platform_position);
    b.method("activate_platform", &DinoPlatform::activate_platform, {engine::Variant()});
}

void DinoPlatform::set_y_position(int64_t y) {
    yPosition = int(y);
    // The value is stored even when the Platform node cannot be found yet; _ready calls this again
    // to apply it.
    if (auto* platform = get_node_as<engine::Node2D>("Platform"))
        platform->set_position({platform->get_position().x, double(yPosition)});
}

void DinoPlatform::_ready() {
    set_y_position(yPosition);
    if (auto* shape = get_node_as<engine::CollisionShape2D>("Collision")) shape->set_disabled(false);
    if (auto* anchor = get_node_as<engine::Node2D>("Anchor")) {
        has_anchor_ = true;
        // Taken once as a global point, so the neck's target stays put while the head rises.
        anker_point = anchor->get_global_position();
        aim_body();
    }
    add_to_group(PLATFORM::GROUP);
    set_process(false);
}

void DinoPlatform::aim_body() {
    auto* body = get_node_as<engine::Node2D>("Platform/Body");
    auto* platform = get_node_as<engine::Node2D>("Platform");
    if (!body || !platform || !has_anchor_) return;
    // The angle is measured from straight down: an anchor right below the platform gives rotation
    // 0, so the neck's art has to point down when unrotated.
    body->set_rotation(Vector2(0, 1).angle_to(anker_point - platform->get_global_position()));
}

void DinoPlatform::_process(double) { aim_body(); }

Vector2 DinoPlatform::get_platform_position() const {
    auto* platform = get_node_as<engine::Node2D>("Platform");
    return platform ? platform->get_global_position() : get_global_position();
}

void DinoPlatform::activate_platform(engine::Node*) {
    // Any state but "idle" ignores the hit, and raise does not set it back, so the head goes up
    // once.
    if (state != "idle") return;
    state = "raised";
    start(raise());
}

engine::Task<void> DinoPlatform::raise() {
    auto* anim = object_utils::anim(*this, "Anim");
    if (anim && anim->has_animation("flap")) {
        anim->play("flap");
        anim->queue("raise");
    }
    platform_parts::eye(*this, true);
    // The neck needs aiming only while the platform moves; without an anchor there is nothing to
    // aim at and processing stays off.
    if (has_anchor_) set_process(true);
    // "flap" finishes first; the wait goes on until "raise" is over too.
    while (anim && anim->is_playing()) co_await engine::wait_signal(anim, engine::scene::signals::ANIMATION_FINISHED);
    set_process(false);
    object_utils::shake(0.4, 1, get_global_position());
}

}  // namespace game
