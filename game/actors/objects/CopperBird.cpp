/*
 * Changes the carrier's speed while the bird is held and handles its own fall when dropped.
 * Physics processing is switched on by a grab and switches itself off once the bird is neither
 * dropping nor carried by a player.
 */
#include "game/actors/objects/CopperBird.hpp"

#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/player/PLAYER.hpp"

namespace game {

VREGISTER(CopperBird)

void CopperBird::bind(engine::ClassBuilder<CopperBird>& b) {
    b.field("is_active", &CopperBird::is_active);
    b.method("hatch", &CopperBird::hatch);
}

void CopperBird::self_ready() {
    is_heavy = true;
    can_get_packed = false;
    type = COPPERBIRD;
}

void CopperBird::get_grabbed(engine::Node* grabber) {
    set_physics_process(true);
    GRABBABLE::get_grabbed(grabber);
}

void CopperBird::self_physics_process(double delta) {
    // The drop is handled before the carrier check, which would otherwise stop processing in the
    // middle of the fall.
    if (state == DROP) {
        drop_slide_move_first(delta, false);
        return;
    }
    auto* player = dynamic_cast<PLAYER*>(carrier());
    if (!player) {
        set_physics_process(false);
        return;
    }
    if (player->state == PLAYER::WALK) {
        player->call_if_exists("boost_speed", SPEED_MOD_WALK);
    } else if (player->state == PLAYER::JUMP) {
        player->call_if_exists("boost_speed", SPEED_MOD_JUMP);
        // is_active keeps "fly" from restarting at each physics step of a jump.
        if (!is_active) play_animation("fly");
        is_active = true;
    } else {
        is_active = false;
    }
}

std::shared_ptr<engine::Texture> CopperBird::get_atlas_from_sprite() const {
    engine::Sprite* s = sprite();
    if (!s || !s->get_texture()) return nullptr;
    return std::make_shared<engine::AtlasTexture>(s->get_texture(), engine::Rect2(24, 108, 20, 20));
}

void CopperBird::hatch() {
    engine::AnimationPlayer* a = anim();
    if (!a) return;
    play_animation("rest");
    // Queued clips follow "rest" in this order; one that the player lacks is skipped.
    for (const char* next : {"smash", "idle"})
        if (a->has_animation(next)) a->queue(next);
}

}  // namespace game
