/*
 * Sets the item's type at ready and then, one frame later, decides whether this copy may stay. The
 * check reads the saved quests and the group of grabbables, and it frees only this node, so
 * another component found there is left standing. The description and icon getters work on their
 * own, from the translation table and the scene's sprite.
 */
#include "game/actors/objects/UpgradeComponent.hpp"

#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(UpgradeComponent)

void UpgradeComponent::self_ready() {
    type = UPGRADE;
    start(check_after_frame());
}

engine::Task<void> UpgradeComponent::check_after_frame() {
    // Waiting lets the frame that added this node finish, so its parent and the group are read in
    // their settled state.
    co_await engine::wait_frames(1);
    WorldManager* wm = WorldManager::try_get();
    engine::Node* foreground = wm ? wm->get_foreground() : nullptr;
    // A component with another parent than the foreground is kept, even when the quest is done.
    // The tree is checked too, since the node may have left it during the wait.
    if (!foreground || get_parent() != foreground || !get_tree()) co_return;
    if (save_section("quests").has(DONE_QUEST)) {
        queue_free();
        co_return;
    }
    for (engine::Node* other : get_tree()->get_nodes_in_group(world_names::GROUP_GRABBABLES))
        if (auto* g = dynamic_cast<GRABBABLE*>(other); g && g != this && g->type == UPGRADE) {
            queue_free();
            co_return;
        }
}

std::string UpgradeComponent::get_description() const {
    return engine::TranslationServer::tr(TEXT_KEY) + "\n\n" + engine::TranslationServer::tr(std::string(TEXT_KEY) + "_DESC");
}

std::shared_ptr<engine::Texture> UpgradeComponent::get_atlas_from_sprite() const {
    auto* sprite = get_node_as<engine::Sprite>("Sprite");
    const std::shared_ptr<engine::Texture> sheet = sprite ? sprite->get_texture() : nullptr;
    if (!sheet) return nullptr;
    // A view into the shared sheet, not a copy of its pixels; with no sprite or texture the result
    // is null.
    return std::make_shared<engine::AtlasTexture>(sheet, engine::Rect2(ICON_X, 0, ICON_W, ICON_H));
}

}  // namespace game
