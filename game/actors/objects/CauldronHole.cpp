/*
 * Plays smoke, a sound and a camera shake when the hole becomes ready while its quest key is not
 * yet saved, and stays still otherwise.
 */
#include "game/actors/objects/CauldronHole.hpp"

#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(CauldronHole)

void CauldronHole::_ready() {
    Super::_ready();
    // Only the key's presence is tested, so the effects depend on the hole being added before the
    // win is recorded.
    if (save_section("quests").has(WON_QUEST)) return;
    if (engine::Node* smoke = get_node_or_null("SmokeDisperse")) smoke->call_if_exists("activate", true);
    if (engine::Node* audio = get_node_or_null("AudioStreamPlayer2D")) audio->call_if_exists("play");
    WorldManager* wm = WorldManager::try_get();
    if (PLAYER_CAMERA* cam = wm ? wm->get_player_camera() : nullptr) cam->shake(1, 1);
}

}  // namespace game
