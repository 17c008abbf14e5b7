/*
 * Replaces a hand-dropped egg with a bird at the same place, then frees the egg.
 */
#include "game/actors/objects/CopperEgg.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/packed_scene.hpp"

namespace game {

VREGISTER(CopperEgg)

void CopperEgg::bind(engine::ClassBuilder<CopperEgg>& b) {
    b.field("can_smash", &CopperEgg::can_smash);
    b.method("smash", &CopperEgg::smash);
}

void CopperEgg::get_dropped(engine::Vector2 new_drop_direction) {
    // Decided before the base drop runs, so the answer does not depend on what that does with the
    // carrier.
    can_smash = carrier() != nullptr;
    GRABBABLE::get_dropped(new_drop_direction);
}

void CopperEgg::smash() {
    if (!can_smash || is_queued_for_deletion() || !get_parent()) return;
    // Cleared first, so a second call cannot hatch another bird.
    can_smash = false;
    effect("ChunkEmitter", true, engine::Vector2(0, -1));
    auto scene = engine::PackedScene::load(BIRD_SCENE);
    std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
    auto* bird = dynamic_cast<engine::Node2D*>(node.get());
    if (bird) {
        bird->set_position(get_position());
        // Ownership moves to the parent here and node is empty afterwards. The deferred call holds
        // a handle, since the bird may be gone by then.
        engine::Node* added = get_parent()->add_child(std::move(node));
        engine::Handle<engine::Node> hatchling(added);
        added->defer([hatchling] {
            if (engine::Node* b = hatchling.get()) b->call_if_exists("hatch");
        });
    } else {
        engine::log::error("CopperEgg " + get_name() + ": " + BIRD_SCENE + " cannot be made; nothing hatches");
    }
    queue_free();
}

}  // namespace game
