/*
 * Accepts a plant only if both its type and its version equal the socket's, and shows the wanted
 * version as a sprite frame.
 */
#include "game/actors/objects/ComponentSocket.hpp"

#include "engine/render/sprite.hpp"
#include "game/actors/objects/Component.hpp"
#include "game/actors/objects/PickupCeremony.hpp"

namespace game {

VREGISTER(ComponentSocket)

void ComponentSocket::bind(engine::ClassBuilder<ComponentSocket>& b) {
    b.property("version", &ComponentSocket::get_version, &ComponentSocket::set_version);
}

void ComponentSocket::set_version(int64_t v) {
    version = v;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite"); sprite && v >= 0 && v < sprite->get_hframes())
        sprite->set_frame(int(v));
}

void ComponentSocket::self_ready() {
    accept_type = GRABBABLE::COMPONENT;
    // Applies the stored version again, because the property may have been set before the sprite
    // could be found.
    set_version(version);
    if (save_section("quests").has(Component::DONE_QUEST)) queue_free();
}

bool ComponentSocket::plant_matches(GRABBABLE* new_plant) const {
    // The type is tested before the version is read by property name; null matches nothing.
    return new_plant && new_plant->type == accept_type && new_plant->get("version").to_int() == version;
}

void ComponentSocket::highlight(bool) { play("highlight", "pulse"); }

}  // namespace game
