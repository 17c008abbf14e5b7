/*
 * Makes this node known to WorldManager while it is in the tree.
 */
#include "game/actors/npcs/MrRazezariMarker.hpp"

#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(MrRazezariMarker)

MrRazezariMarker::MrRazezariMarker() { set_name("MrRazezariMarker"); }

void MrRazezariMarker::_ready() {
    if (WorldManager* wm = WorldManager::try_get()) wm->set_razezari(this);
}

void MrRazezariMarker::_exit_tree() {
    // Clears only its own registration, so a marker that registered later is not wiped when this
    // one leaves.
    if (WorldManager* wm = WorldManager::try_get(); wm && wm->get_razezari() == this) wm->set_razezari(nullptr);
    Super::_exit_tree();
}

}  // namespace game
