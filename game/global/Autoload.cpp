#include "game/global/Autoload.hpp"

#include <memory>

#include "engine/scene/scene_tree.hpp"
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
#include "game/global/Save.hpp"
#include "game/global/StoreIntegration.hpp"
#include "game/global/UI/FPScounter.hpp"
#include "game/global/UI/RunTimer.hpp"
#include "game/scenes/draw_collision_polygon.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/draw_collision_shape.hpp"

namespace game {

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
    draw_collision_polygon::static_class_info();
    draw_collision_shape::static_class_info();
}

void add_singletons(engine::SceneTree& tree) {
    register_global_types();
    engine::Node* root = tree.get_root();
    // Config is complete when its constructor returns: it is made before any other singleton.
    root->add_child(std::make_unique<Config>());
    root->add_child(std::make_unique<Save>());
    root->add_child(std::make_unique<Helper>());
    root->add_child(std::make_unique<InputManager>());
    root->add_child(std::make_unique<Integration>());
    root->add_child(std::make_unique<Loader>());
    root->add_child(std::make_unique<Music>());
    root->add_child(Effects::create());
    // UI and WorldManager follow here, in that order, as they are built.
    root->add_child(std::make_unique<WorldManager>());
}

}  // namespace game
