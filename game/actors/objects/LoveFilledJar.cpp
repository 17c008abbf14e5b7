/*
 * Removes surplus jars: at ready if the quest is done, otherwise one frame later by comparing
 * itself with the other jars in the grabbables group.
 */
#include "game/actors/objects/LoveFilledJar.hpp"

#include "engine/scene/scene_tree.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(LoveFilledJar)

void LoveFilledJar::bind(engine::ClassBuilder<LoveFilledJar>& b) { b.method("smash", &LoveFilledJar::smash); }

void LoveFilledJar::self_ready() {
    type = JAR;
    // Any stored value counts as done, even false; only a missing one lets the jar stay.
    if (!quest(DONE_QUEST).is_nil()) {
        queue_free();
        return;
    }
    start(check_unique());
}

engine::Task<void> LoveFilledJar::check_unique() {
    co_await engine::wait_frames(1);
    // Fetched after the wait, since the jar may have left the tree meanwhile.
    engine::SceneTree* tree = get_tree();
    if (!lies_in_world() || !tree) co_return;
    for (engine::Node* node : tree->get_nodes_in_group(world_names::GROUP_GRABBABLES)) {
        auto* other = dynamic_cast<GRABBABLE*>(node);
        if (other && other->type == JAR && gives_way_to(*other)) {
            queue_free();
            co_return;
        }
    }
}

void LoveFilledJar::smash() { start(smash_after_drop()); }

}  // namespace game
