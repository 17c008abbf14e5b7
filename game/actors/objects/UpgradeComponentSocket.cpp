/*
 * A socket that takes only items of type UPGRADE and frees itself at ready if the saved quests
 * already hold DONE_QUEST.
 */
#include "game/actors/objects/UpgradeComponentSocket.hpp"

#include "game/actors/objects/PickupCeremony.hpp"

namespace game {

VREGISTER(UpgradeComponentSocket)

void UpgradeComponentSocket::self_ready() {
    accept_type = GRABBABLE::UPGRADE;
    // Checked only here, so a quest finished later does not remove a socket already standing.
    if (save_section("quests").has(DONE_QUEST)) queue_free();
}

bool UpgradeComponentSocket::plant_matches(GRABBABLE* new_plant) const {
    return new_plant && new_plant->type == GRABBABLE::UPGRADE;
}

void UpgradeComponentSocket::highlight(bool) { play("highlight", "pulse"); }

}  // namespace game
