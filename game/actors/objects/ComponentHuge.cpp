/*
 * Sets up the heavy variant of the component from its huge_version text and switches its blocking
 * body with its state: on when idle or planted, off when grabbed.
 */
#include "game/actors/objects/ComponentHuge.hpp"

#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/sprite.hpp"
#include "game/actors/objects/PickupCeremony.hpp"

namespace game {

VREGISTER(ComponentHuge)

void ComponentHuge::bind(engine::ClassBuilder<ComponentHuge>& b) { b.field("huge_version", &ComponentHuge::huge_version); }

// Does not call Component::self_ready, which would overwrite the type and take the version from
// the scene name. DONE_QUEST here is this class's own constant, hiding the base's.
void ComponentHuge::self_ready() {
    type = COMPONENTHUGE;
    version = huge_version == "Cog" ? COG : FIRE;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(version == FIRE ? 0 : 2);
    is_heavy = true;
    can_get_packed = false;
    if (save_section("quests").has(DONE_QUEST)) queue_free();
}

void ComponentHuge::idle() {
    Component::idle();
    set_blocking_deferred(true);
}

void ComponentHuge::get_grabbed(engine::Node* grabber) {
    set_blocking_deferred(false);
    Component::get_grabbed(grabber);
}

void ComponentHuge::set_planted(SOCKET* socket) {
    Component::set_planted(socket);
    set_blocking_deferred(true);
}

}  // namespace game
