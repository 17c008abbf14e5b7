/*
 * Moves a small creature by alternating random choices with plain steps. _walk() picks standing or
 * a direction, and self_physics_process() carries that out while the state is IDLE, or runs the
 * socket's drop step while it is DROP. Grabbing and planting clear _is_walking, so an old walk
 * does not resume by itself.
 */
#include "game/actors/objects/Waterling.hpp"

#include <numbers>

#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/physics/physics_space.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/SOCKET.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(Waterling)

void Waterling::bind(engine::ClassBuilder<Waterling>& b) {
    b.field("is_worker", &Waterling::is_worker);
    b.method("_walk", &Waterling::_walk);
    b.method("set_planted", &Waterling::set_planted_bound);
}

void Waterling::self_ready() {
    type = WATER;
    // Length of the ray used to look for walls, also handed to the drop step.
    RAY_SIZE = 4;
    if (is_worker)
        if (auto* sprite = get_node_as<engine::Sprite>("Sprite"))
            if (auto tex = engine::ResourceLoader::load_as<engine::Texture>(WORKER_TEXTURE)) sprite->set_texture(tex);
    WorldManager* wm = WorldManager::try_get();
    engine::Node* foreground = wm ? wm->get_foreground() : nullptr;
    // Elsewhere the tick stays off until _walk() starts a walk or get_dropped() needs it.
    set_physics_process(foreground && get_parent() == foreground);
}

void Waterling::play(const char* animation) {
    auto* anim = get_node_as<engine::AnimationPlayer>(ANIM);
    if (anim && anim->has_animation(animation)) anim->play(animation);
}

void Waterling::_walk() {
    // In other states nothing is played from here, so a clip started by a grab or a planting is
    // not replaced.
    if (state != IDLE) return;
    auto& rng = engine::rng::get(RNG_PURPOSE);
    if (rng.randi_range(1, 6) <= 2) {
        const double angle = rng.randf_range(0, 2 * std::numbers::pi);
        direction = engine::Vector2(1, 0).rotated(angle);
        _is_walking = true;
        // Needed when self_ready() left the tick off.
        set_physics_process(true);
        play("walk");
    } else {
        _is_walking = false;
        play("idle");
    }
}

void Waterling::self_physics_process(double delta) {
    if (state == DROP) {
        SOCKET::drop_step(*this, RAY_SIZE, delta);
        return;
    }
    if (state != IDLE || !_is_walking) return;
    if (engine::PhysicsSpace* space = get_space(); space && direction.length_squared() > 0) {
        engine::QueryFilter filter;
        filter.mask = 1u << world_names::BIT_WALLS;
        engine::RayResult hit;
        const engine::Vector2 from = get_global_position();
        // A zero normal gives nothing to bounce off, so the direction is then kept. Walking along
        // (1, 0) into a wall with normal (-1, 0) turns it to (-1, 0).
        if (space->intersect_ray(from, from + direction.normalized() * RAY_SIZE, filter, hit) &&
            hit.normal.length_squared() > 0)
            direction = direction.bounce(hit.normal).normalized();
    }
    // The position is set directly, with no collision, so the ray above is the only wall check. At
    // 60 ticks a second a step is about 0.67 long, well within the ray's 4, so a wall is met by
    // the ray first.
    set_position(get_position() + direction * WALK_SPEED * delta);
}

void Waterling::get_grabbed(engine::Node* grabber) {
    _is_walking = false;
    GRABBABLE::get_grabbed(grabber);
}

void Waterling::get_dropped(engine::Vector2 new_direction) {
    GRABBABLE::get_dropped(new_direction);
    // The drop is worked out in the physics tick, which may be off until now.
    set_physics_process(true);
}

// Scripts pass a plain node; one that is not a SOCKET becomes null, and the waterling is still
// used up.
void Waterling::set_planted_bound(engine::Node* socket) { set_planted(dynamic_cast<SOCKET*>(socket)); }

void Waterling::set_planted(SOCKET* socket) {
    // Leaving DROP stops the drop step from moving it any further.
    state = IDLE;
    _is_walking = false;
    _socket = socket;
    if (socket) socket->highlight(false);
    play("smash");
}

}  // namespace game
