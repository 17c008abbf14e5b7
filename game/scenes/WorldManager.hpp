#pragma once
#include "engine/scene/node.hpp"

namespace engine {
class SceneTree;
}
namespace engine {
class Navigation2D;
}
namespace engine {
class Node2D;
}

namespace game {

class World;
class PLAYER;
class PLAYER_CAMERA;

// The registry of the running world's main nodes, a global singleton made with the others at
// start-up. Every field is empty outside a running world; the nodes register and clear
// themselves. All handles are weak: a node that is gone reads as none.
//
// In a debug build it also starts the world in a room whose scene was run by itself.
class WorldManager : public engine::Node {
    VCLASS(WorldManager, engine::Node)
public:
    static constexpr const char* WORLD_SCENE = "scenes/World";
    static constexpr const char* GROUP_PLAYERS = "players";

    WorldManager();
    ~WorldManager() override;
    static void bind(engine::ClassBuilder<WorldManager>& b);
    // The running instance; asserts that one exists.
    static WorldManager& get();
    // The running instance or null.
    static WorldManager* try_get();

    void _ready() override;

    void set_world(World* world);
    World* get_world() const;
    void set_player(PLAYER* player);
    // With none registered, the first member of the group "players" is registered and given.
    PLAYER* get_player();
    void set_razezari(engine::Node* marker);
    engine::Node* get_razezari() const;
    // Clearing the camera also stops the HUD vignette's per-frame update.
    void set_camera(engine::Node* camera);
    engine::Node* get_camera() const;
    // The world camera when the registered camera is one.
    PLAYER_CAMERA* get_player_camera() const;
    void set_navigation(engine::Navigation2D* navigation);
    engine::Navigation2D* get_navigation() const;
    void set_foreground(engine::Node2D* foreground);
    engine::Node2D* get_foreground() const;

    // The debug start: when the current scene is a ROOM run by itself, makes the HUD and the
    // map screen, a fresh TEMPDATA that loads that room ("spawn" false, "load_room" its name,
    // "start_position" its StartPosition relative to it) and changes to the world. True when
    // it did. Runs once, at the end of the first tick, in debug builds.
    bool debug_start_room();

private:
    engine::Handle<World> world_;
    engine::Handle<PLAYER> player_;
    engine::Handle<engine::Node> razezari_;
    engine::Handle<engine::Node> camera_;
    engine::Handle<engine::Navigation2D> navigation_;
    engine::Handle<engine::Node2D> foreground_;

    engine::Node* get_world_bound() const;
    engine::Node* get_player_node();
    engine::Node* get_navigation_bound() const;
    engine::Node* get_foreground_bound() const;
    void set_razezari_bound(engine::Node* n) { set_razezari(n); }
    void set_camera_bound(engine::Node* n) { set_camera(n); }
};

// Makes the scene at `path` the first scene (the debug start of a room); logs and gives an
// error when it cannot be made.
engine::Error start_scene(engine::SceneTree& tree, const std::string& path);

}  // namespace game
