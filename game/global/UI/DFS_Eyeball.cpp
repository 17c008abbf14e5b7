#include "game/global/UI/DFS_Eyeball.hpp"

#include "engine/core/rng.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

const engine::Vector2 DFS_Eyeball::RESPAWN(20, -40);

VREGISTER(DFS_Eyeball)

void DFS_Eyeball::bind(engine::ClassBuilder<DFS_Eyeball>& b) {
    b.method("add_impulse", &DFS_Eyeball::add_impulse);
    b.field("motion", &DFS_Eyeball::motion);
}

void DFS_Eyeball::_ready() { set_awake(false); }

void DFS_Eyeball::play(const char* anim) {
    if (auto* player = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); player && player->has_animation(anim))
        player->play(anim);
}

void DFS_Eyeball::set_awake(bool on) {
    set_physics_process(on);
    play(on ? ui::ANIM_OPEN : ui::ANIM_CLOSE);
}

void DFS_Eyeball::_physics_process(double delta) {
    animation_timer -= delta;
    if (animation_timer <= 0) {
        engine::RandomNumberGenerator& rng = engine::rng::get("ui");
        animation_timer = rng.randf_range(2.0, 6.0);
        play(rng.randi() % 4 == 0 ? ui::ANIM_WIGGLE : ui::ANIM_BLINK);
    }
    if (motion == engine::Vector2()) return;
    if (get_global_position().y > LOST_BELOW_Y) {
        set_global_position(RESPAWN);
        motion = {0, SPEED};
        return;
    }
    motion.y += SPEED * delta;
    const engine::Vector2 left = move_and_slide(motion);
    if (left != motion && get_slide_count() > 0) {
        // A bounce: the normal part turns round, the whole loses 40 %.
        const engine::Vector2 n = get_slide_collision(0).normal;
        motion = (motion - n * (2.0 * motion.dot(n))) * DAMPING;
        play(ui::ANIM_SQUISH);
        // Below 1 px/s it rests. A bounce slower than one tick of gravity rests too: it would
        // only fall back in the next tick and bounce again at the same speed for ever.
        if (motion.length() < REST_SPEED || motion.length() < SPEED * delta) motion = {};
    }
}

void DFS_Eyeball::add_impulse(engine::Vector2 direction) {
    if (motion.y == 0 && direction.y != 0) motion += direction.normalized() * SPEED;
    play(ui::ANIM_SQUISH);
}

}  // namespace game
