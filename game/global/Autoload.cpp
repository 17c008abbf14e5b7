/*
 * Names the global classes to the engine and builds the game's singletons under the tree's root.
 * add_singletons() registers the game's types first, then adds the singletons in a fixed order
 * with Config in front, the interface near the end and the world's singletons last. Keep that
 * order when adding one: a constructor can count only on those added before it.
 */
#include "game/global/Autoload.hpp"

#include <memory>

#include "engine/scene/scene_tree.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Config.hpp"
#include "game/global/ConsoleIntegration.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Integration.hpp"
#include "game/global/Loader.hpp"
#include "game/global/Music.hpp"
#include "game/global/MusicPlayer.hpp"
#include "game/global/NoIntegration.hpp"
#include "game/global/PeripheryManager.hpp"
#include "game/global/PromptIconSource.hpp"
#include "game/global/Save.hpp"
#include "game/global/StoreIntegration.hpp"
#include "game/global/UI/FPScounter.hpp"
#include "game/global/UI/RunTimer.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

// Adds nothing to a tree: it only asks each class for its info, while the objects come from
// add_singletons().
void register_global_types() {
    Config::static_class_info();
    Save::static_class_info();
    Helper::static_class_info();
    InputManager::static_class_info();
    Integration::static_class_info();
    IntegrationBackend::static_class_info();
    NoIntegration::static_class_info();
    StoreIntegration::static_class_info();
    ConsoleIntegration::static_class_info();
    PeripheryManager::static_class_info();
    Loader::static_class_info();
    Music::static_class_info();
    MusicPlayer::static_class_info();
    Effects::static_class_info();
    FPScounter::static_class_info();
    RunTimer::static_class_info();
}

void add_singletons(engine::SceneTree& tree) {
    // The singletons load scenes (Effects its own) that name classes of every part of the game.
    register_game_types();
    engine::Node& root = *tree.get_root();
    // Config is complete when its constructor returns: it is made before any other singleton.
    add_singleton(root, std::make_unique<Config>());
    add_singleton(root, std::make_unique<Save>());
    add_singleton(root, std::make_unique<Helper>());
    InputManager& input = add_singleton(root, std::make_unique<InputManager>());
    // The icon source belongs to the input manager, so it is registered by reference and only once
    // the manager exists.
    Singletons::add<PromptIconSource>(input.icon_source());
    add_singleton(root, std::make_unique<Integration>());
    add_singleton(root, std::make_unique<Loader>());
    add_singleton(root, std::make_unique<Music>());
    add_singleton(root, Effects::create());
    // Without its scene the game runs on without an interface (UI::create says why).
    if (std::unique_ptr<UI> ui = UI::create()) {
        // Must stand before the move below, which leaves `ui` empty. The object itself stays where
        // it is, so the interface registered here and the node added next are the same one.
        Singletons::add<UIInterface>(*ui);
        add_singleton(root, std::move(ui));
    }
    // Runs with or without an interface, after the singletons above are in place.
    add_world_singletons(root);
}

}  // namespace game
