/*
 * Counts damage down from health and, when it runs out, starts a coroutine that turns the pane
 * into debris. The health test at the top of get_hurt lets shatter start only once, even if more
 * hits land while it is waiting.
 */
#include "game/actors/objects/MirrorBlocker.hpp"

#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/utils/Hurtbox.hpp"

namespace game {

VREGISTER(MirrorBlocker)

void MirrorBlocker::bind(engine::ClassBuilder<MirrorBlocker>& b) {
    b.field("health", &MirrorBlocker::health);
    b.method("get_hurt", &MirrorBlocker::get_hurt, {0.0, engine::Variant(), engine::Vector2()});
}

void MirrorBlocker::get_hurt(double damage, engine::Node*, engine::Vector2) {
    if (health <= 0) return;  // already in pieces
    // The fraction of a hit is dropped: 2.5 damage takes 2 points, so a pane of 5 needs three such
    // hits. A hit of 0.5 takes nothing but still shakes the camera and plays the sound.
    health -= int(damage);
    object_utils::shake(1, 1, get_global_position());
    if (health <= 0) {
        start(shatter());
        return;
    }
    object_utils::effect(*this, "FlatColor", true);
    object_utils::play_sound(*this, "Sound", "sounds/Break_01.wav");
}

engine::Task<void> MirrorBlocker::shatter() {
    // Collision goes first, before the wait below, so the way is clear from the moment of the
    // breaking hit.
    set_collision_layer(0);
    if (engine::Node* shards = get_node_or_null("Sprite/ShardEmitter")) shards->call_if_exists("shatter");
    if (auto* box = get_node_as<Hurtbox>("Hurtbox")) box->enable(false);
    object_utils::play_sound(*this, "Sound", "sounds/Glass_break.wav");
    co_await engine::wait_frames(1);
    object_utils::effect(*this, "SmokeDisperse", true);
    object_utils::effect(*this, "ChunkEmitter", true);
}

}  // namespace game
