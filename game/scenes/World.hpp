#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/node2d.hpp"

namespace engine {
class Navigation2D;
}

namespace game {

class MAP;
class ROOM;
class PLAYER_CAMERA;

// The gameplay scene "scenes/World": the camera, the player, the guide marker, every loaded
// room and every object of those rooms. It streams rooms in and out around the player: when
// the player leaves the current room the screen is covered, the target room and its
// neighbours on the layout are made sure of, the 20 most recently visited rooms are kept, far
// rooms are freed and the screen is uncovered. It also owns the outdoor flag and hands the
// environment to the group "environment".
//
// Nodes: Camera (with Rain), the loaded rooms right after it, Foreground (y-sorted),
// Navigation, Darkness, CanvasLayer/MouseIcon, CanvasLayer/TouchControls.
class World : public engine::Node2D {
    VCLASS(World, engine::Node2D)
public:
    static constexpr int ACTIVE_ROOMS = 20;
    static constexpr double DISTANCE_TO_ACTIVE_ROOMS = 2000;
    // Where a fresh game starts: this room, plus this point in it.
    static constexpr const char* START_ROOM = "ISL_Start";
    static constexpr double START_X = 210, START_Y = 150;

    static constexpr const char* CAMERA = "Camera";
    static constexpr const char* RAIN = "Camera/Rain";
    static constexpr const char* FOREGROUND = "Foreground";
    static constexpr const char* NAVIGATION = "Navigation";
    static constexpr const char* DARKNESS = "Darkness";
    static constexpr const char* MOUSE_ICON = "CanvasLayer/MouseIcon";

    // What load_room found.
    enum class Load {
        PRESENT,  // the room was there; room_added went out before the call returned
        COMING,   // the room is added (and announced) at the end of the frame
        FAILED,   // no layout room there, or its scene is missing or broken (logged)
    };

    World();
    ~World() override;
    static void bind(engine::ClassBuilder<World>& b);

    // Registers itself, the camera, the navigation and the foreground, before any child is
    // ready.
    void _enter_tree() override;
    // The world start (runs the first transition, adds the guide marker and the player).
    void _ready() override;
    // Clears the registrations and frees the registered guide marker.
    void _exit_tree() override;
    // Keeps the mouse icon on the mouse.
    void _process(double delta) override;

    // Starts the room transition into the room at `position` and gives true; false, with no
    // transition (and so no transition_in_finished) when that room is loaded, the camera holds
    // its limits and the kind is not TELEPORT, or when another transition runs.
    bool transition_to_room(engine::Vector2 position, int transition = 0);
    // Makes sure the room (a name of the layout) is loaded, announced by room_added.
    Load load_room(const std::string& room_name);
    // The same for the layout room at a point.
    Load load_room(engine::Vector2 position);
    // The loaded room of that name, or null (an empty name matches none).
    ROOM* get_room_in_tree(const std::string& room_name) const;
    // The loaded room at the point, by the layout.
    ROOM* get_room_in_tree(engine::Vector2 position) const;
    // Calls set_environment on every member of "environment", then stores the outdoor flag.
    void set_environment(bool is_outside, const engine::Variant& weather = {}, engine::Node* roof = nullptr);
    bool is_outside() const { return _player_is_outside; }
    // Frees the rooms that are not among the recent ones and lie farther than 2000 px from
    // the point. Nothing while "autotest_active" exists.
    void remove_rooms(engine::Vector2 position);
    // Frees every room (through each room's own freeing step).
    void remove_all_rooms();

    bool is_transition_locked() const { return _transition_locked; }
    // The recent rooms, oldest first; entries whose room is gone read as null.
    std::vector<ROOM*> get_last_visited_rooms() const;

    // The world layout: the map screen the UI made, else one read from the map scene (so the
    // world runs without an interface too).
    MAP* get_map() const;

    PLAYER_CAMERA* Cam() const;
    // Rain and Darkness, as the world's members (null when the scene lacks them).
    engine::Node* get_rain() const;
    engine::Node* get_darkness() const;
    engine::Node2D* Foreground() const;
    engine::Navigation2D* Navigation() const;

    bool _player_is_outside = true;
    bool _transition_locked = false;

private:
    engine::Task<void> start_sequence();
    engine::Task<void> transition_sequence(engine::Vector2 position, int transition);
    // Runs step 14: uncovering, pause off, GUI input on, unlock, minimap.
    void end_transition(int transition);
    engine::Task<void> elevator_arrival(engine::Vector2 position, int transition);
    engine::Task<void> dandelion_arrival(engine::Vector2 position);
    void add_pending_room(const std::string& room_name);
    void remember_visit(ROOM* room);
    void set_gui_input(bool on);
    void call_hud(const char* child, const char* method, const engine::Variant& arg = {}, bool with_arg = false);
    engine::Vector2 start_position(bool& outside) const;
    // Touch buttons: the first, third and fourth hold actions; the second feeds events.
    void touch_action(int button, bool pressed);

    bool transition_bound(engine::Vector2 p, int64_t kind) { return transition_to_room(p, int(kind)); }
    int64_t load_room_bound(engine::Variant room);
    engine::Node* get_room_in_tree_bound(engine::Variant data) const;
    void set_environment_bound(bool outside, engine::Variant weather, engine::Node* roof) {
        set_environment(outside, weather, roof);
    }
    void remove_rooms_bound(engine::Vector2 p) { remove_rooms(p); }

    std::vector<engine::Handle<ROOM>> last_visited_rooms_;
    // Rooms made this frame, added at the end of it.
    std::map<std::string, std::unique_ptr<engine::Node>> pending_;
    mutable std::unique_ptr<engine::Node> fallback_map_;
    bool mouse_icon_missing_ = false;
};

}  // namespace game
