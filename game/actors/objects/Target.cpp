/*
 * A hit of any strength or direction is answered alike: ring, shockwave, then a distance check
 * over the platform group, in one pass with no state kept.
 */
#include "game/actors/objects/Target.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/objects/PLATFORM.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(Target)

void Target::bind(engine::ClassBuilder<Target>& b) {
    b.method("get_hurt", &Target::get_hurt, {0.0, engine::Variant(), engine::Vector2()});
}

void Target::get_hurt(double, engine::Node*, engine::Vector2) {
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim")) {
        anim->play("ring");
        anim->queue("idle");
    }
    if (Effects* fx = Effects::try_get()) fx->drop_shockwave(get_global_position(), get_parent());
    if (!get_tree()) return;
    for (engine::Node* member : get_tree()->get_nodes_in_group(PLATFORM::GROUP)) {
        const engine::Vector2 at = member->call("get_platform_position").to_vector2();
        // Strictly nearer, so a platform at exactly 140 px stays asleep while one at 139 px wakes;
        // the target passes itself as the caller.
        if (at.distance_to(get_global_position()) < ACTIVATION_DISTANCE) member->call("activate_platform", this);
    }
}

}  // namespace game
