/*
 * Keeps the place where other code finds the current world, player, camera, navigation, foreground
 * and marker. World fills most slots on entering the tree and clears its own on leaving, while the
 * player is looked up by group when her slot is empty. In debug builds it also turns a room run as
 * the main scene into a proper world start: it leaves the room's name and start point in Save's
 * TEMPDATA and changes to the world scene, where World::start_position reads them. A free function
 * at the end makes a scene the current one.
 */
#include "game/scenes/WorldManager.hpp"

#include "engine/canvas/node2d.hpp"
#include "engine/core/assert.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/nav/navigation_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Save.hpp"
#include "game/global/Singletons.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"

namespace game {

VREGISTER(WorldManager)

void WorldManager::bind(engine::ClassBuilder<WorldManager>& b) {
    b.method("get_world", &WorldManager::get_world_bound);
    b.method("get_player", &WorldManager::get_player_node);
    b.method("set_razezari", &WorldManager::set_razezari_bound);
    b.method("get_razezari", &WorldManager::get_razezari);
    b.method("set_camera", &WorldManager::set_camera_bound);
    b.method("get_camera", &WorldManager::get_camera);
    b.method("get_navigation", &WorldManager::get_navigation_bound);
    b.method("get_foreground", &WorldManager::get_foreground_bound);
}

WorldManager::WorldManager() { set_name(names::WORLD_MANAGER); }

// Withdraws the registration, so that try_get does not hand out a destroyed object.
WorldManager::~WorldManager() { Singletons::remove(*this); }

WorldManager& WorldManager::get() {
    return Singletons::expect<WorldManager>(
        "WorldManager::get() before the singletons were added; use WorldManager::try_get() where it may be absent");
}

WorldManager* WorldManager::try_get() { return Singletons::find<WorldManager>(); }

void WorldManager::_ready() {
    set_process(false);
    // The main scene is set after the singletons: look at it once the first tick has run.
    if (engine::os::is_debug_build()) defer([this] { debug_start_room(); });
}

// Looks in the players group only while the slot is empty and keeps what it finds. With no player
// in the tree it gives null and searches again on the next call.
PLAYER* WorldManager::get_player() {
    if (!player_.get() && get_tree()) {
        if (auto* first = dynamic_cast<PLAYER*>(get_tree()->get_first_node_in_group(GROUP_PLAYERS))) player_ = first;
    }
    return player_.get();
}

void WorldManager::set_world(World* world) { world_ = world; }
World* WorldManager::get_world() const { return world_.get(); }
void WorldManager::set_player(PLAYER* player) { player_ = player; }
void WorldManager::set_razezari(engine::Node* marker) { razezari_ = marker; }
engine::Node* WorldManager::get_razezari() const { return razezari_.get(); }
engine::Node* WorldManager::get_camera() const { return camera_.get(); }
void WorldManager::set_navigation(engine::Navigation2D* navigation) { navigation_ = navigation; }
engine::Navigation2D* WorldManager::get_navigation() const { return navigation_.get(); }
void WorldManager::set_foreground(engine::Node2D* foreground) { foreground_ = foreground; }
engine::Node2D* WorldManager::get_foreground() const { return foreground_.get(); }

engine::Node* WorldManager::get_player_node() { return get_player(); }
engine::Node* WorldManager::get_world_bound() const { return world_.get(); }
engine::Node* WorldManager::get_navigation_bound() const { return navigation_.get(); }
engine::Node* WorldManager::get_foreground_bound() const { return foreground_.get(); }

// Passing null also stops the vignette's processing; passing a camera only stores it.
void WorldManager::set_camera(engine::Node* camera) {
    camera_ = camera;
    if (camera) return;
    // Without a camera the vignette has nothing to follow.
    UIInterface* ui = UIInterface::try_get();
    engine::Node* hud = ui ? ui->Hud() : nullptr;
    if (engine::Node* vignette = hud ? hud->get_node_or_null("Vignette") : nullptr) vignette->set_process(false);
}

// Null both when no camera is set and when the stored node is of another type.
PLAYER_CAMERA* WorldManager::get_player_camera() const { return dynamic_cast<PLAYER_CAMERA*>(camera_.get()); }

// Acts only when the current scene is itself a ROOM and no World has registered; otherwise it
// gives false and changes nothing.
bool WorldManager::debug_start_room() {
    engine::SceneTree* tree = get_tree();
    auto* room = tree ? dynamic_cast<ROOM*>(tree->get_current_scene()) : nullptr;
    if (!room || get_world()) return false;
    Save* save = Save::try_get();
    if (!save) {
        engine::log::error("WorldManager: no Save singleton; the room " + room->get_name() + " runs by itself");
        return false;
    }
    if (UIInterface* ui = UIInterface::try_get()) ui->add_player_ui_entites();
    // Comes before the writes below, which put their values into the dictionary it prepares.
    save->create_temp_dict();
    save->TEMPDATA.set("spawn", false);
    save->TEMPDATA.set("load_room", room->get_name());
    auto* start = room->get_node_as<engine::Node2D>(ROOM::START_POSITION);
    // Stored relative to the room, as World::start_position expects: it adds the room's layout
    // position once. A missing start node gives (0, 0), which becomes the room's top-left corner.
    save->TEMPDATA.set("start_position", start ? start->get_position() : engine::Vector2());
    if (!start)
        engine::log::error(room->get_name() + " has no " + ROOM::START_POSITION +
                           "; the debug start uses its top-left");
    // Comes after the room's name and start point have been copied, since this replaces the scene
    // that holds the room.
    tree->change_scene(WORLD_SCENE);
    if (Effects* fx = Effects::try_get()) fx->set_glow(true);
    return true;
}

// The new scene is built completely before the tree is touched, so on failure the current scene
// stays and the caller gets ERR_CANT_CREATE. On success the tree takes ownership of the node.
engine::Error start_scene(engine::SceneTree& tree, const std::string& path) {
    auto scene = engine::PackedScene::load(path);
    std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
    if (!node) {
        engine::log::error("the scene " + path + " cannot be made");
        return engine::Error::ERR_CANT_CREATE;
    }
    tree.set_current_scene(std::move(node));
    return engine::Error::OK;
}

}  // namespace game
