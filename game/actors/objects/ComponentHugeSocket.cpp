/*
 * Replaces the base socket's setup without its quest check, so this one stays after the quest.
 */
#include "game/actors/objects/ComponentHugeSocket.hpp"

#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(ComponentHugeSocket)

void ComponentHugeSocket::self_ready() {
    accept_type = GRABBABLE::COMPONENTHUGE;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(version == FIRE ? 0 : 2);
}

}  // namespace game
