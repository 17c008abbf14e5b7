/*
 * Forwards drop weights to a child emitter and, on drop_item(), shakes the camera and has that
 * emitter make one draw in a random downward direction.
 */
#include "game/actors/objects/DropPod.hpp"

#include <numbers>

#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "game/actors/objects/DropEmitter.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(DropPod)

void DropPod::bind(engine::ClassBuilder<DropPod>& b) {
    b.method("set_drop_probability", &DropPod::set_drop_probability_bound);
    b.method("drop_item", &DropPod::drop_item);
}

void DropPod::set_drop_probability(const engine::Dictionary& drops) {
    if (auto* emitter = dynamic_cast<DropEmitter*>(get_node_or_null(EMITTER))) {
        emitter->drops = drops;
    } else {
        engine::log::error("DropPod " + get_name() + " has no " + EMITTER + " child; it drops nothing");
    }
}

void DropPod::drop_item() {
    if (WorldManager* wm = WorldManager::try_get())
        if (PLAYER_CAMERA* cam = wm->get_player_camera()) cam->shake(0.5, 0.5, get_global_position());
    // The emitter is looked up afresh on each call; without one the pod has still shaken the
    // camera but drops nothing.
    auto* emitter = dynamic_cast<DropEmitter*>(get_node_or_null(EMITTER));
    if (!emitter) return;
    // Vector (0, 1) points down the screen. A turn of -pi/2 makes it (1, 0), straight right, and
    // pi/2 makes it (-1, 0), straight left, so an item never starts upward.
    const double turn =
        engine::rng::get(DropEmitter::RNG_PURPOSE).randf_range(-std::numbers::pi / 2, std::numbers::pi / 2);
    emitter->drop(engine::Vector2(0, 1).rotated(turn));
}

}  // namespace game
