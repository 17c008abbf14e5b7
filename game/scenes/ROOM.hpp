#pragma once
#include <string>
#include <vector>

#include "engine/canvas/node2d.hpp"

namespace game {

// Base of every room scene "scenes/<room name>". Placed by the world layout and loaded and
// freed by the world. When it becomes ready inside a running world it hands its objects and
// its navigation polygon to the world, reads its parameters and from then on reports the
// player's entries (the room is recorded as visited, its music plays) and exits (the world
// moves on to the next room).
//
// Expected nodes: RoomControl/RoomArea (an area whose rectangle covers the room),
// RoomControl/Navigation (first child: the navigation polygon), RoomControl/StartPosition,
// ParallaxBack and ParallaxFront (parallax groups), Foreground (the room's objects).
class ROOM : public engine::Node2D {
    VCLASS(ROOM, engine::Node2D)
public:
    static constexpr const char* ROOM_AREA = "RoomControl/RoomArea";
    static constexpr const char* NAVIGATION = "RoomControl/Navigation";
    static constexpr const char* START_POSITION = "RoomControl/StartPosition";
    static constexpr const char* FOREGROUND = "Foreground";
    static constexpr const char* PARALLAX_BACK = "ParallaxBack";
    static constexpr const char* PARALLAX_FRONT = "ParallaxFront";
    static constexpr const char* NAV_PREFIX = "nav_";
    // The blocking body of a door, on the protagonist's layer like a climb area's.
    static constexpr const char* DOOR_COLLISION = "DoorCollision";

    ROOM();
    ~ROOM() override;
    static void bind(engine::ClassBuilder<ROOM>& b);

    // The set-up; outside a world it does nothing. Steps: group "rooms"; limits from the room
    // area; parallax offsets; the navigation polygon and the foreground objects handed to the
    // world (both became ready in the room first); the area's signals and the story events
    // connected; set_parameters(); self_ready(). Debug builds first name every trigger that
    // overlaps a climb area's or a door's blocking body.
    void _ready() override;

    // --- hooks for room scripts
    // The last step of the set-up.
    virtual void self_ready() {}
    // Every story event, in every loaded room, current or not.
    virtual void _activate_event(const std::string& event_name, const engine::Variant& args) {
        (void)event_name;
        (void)args;
    }
    // After the base has handled a body entering the room area (every body).
    virtual void self_on_RoomArea_body_entered(engine::Node* body) { (void)body; }
    // A body left the room area: a living player moves the world on to the room at her
    // position; a character standing where no room is loaded is freed; then the hook below.
    // A room script may replace it.
    virtual void _on_RoomArea_body_exited(engine::Node* body);
    // After the base has handled a body leaving (every body).
    virtual void self_on_RoomArea_body_exited(engine::Node* body) { (void)body; }

    // The entry handler: a player records the room as visited and gets its music, ground and
    // jump fall-back.
    void _on_RoomArea_body_entered(engine::Node* body);
    // A loose water object leaving into a point where no room is loaded is freed.
    void _on_RoomArea_area_exited(engine::Node* area);

    // The room's freeing step, which the world uses: nothing with disable_free; else the
    // navigation polygon goes, the objects this room handed over (wherever they lie in the
    // world's foreground, unless the player carries them) and the run-time spawns inside the
    // room rectangle are freed, and one frame later the room itself. A room script may
    // replace it and refuse.
    void queue_free() override;

    // Reads the room's record of PARAMETERS["ROOMS"] over the defaults.
    void set_parameters();
    // Shows or hides the parallax layers together with the room.
    void _visibility_changed() override;

    // Whether this room handed `node` over to the world's foreground.
    bool handed_over(const engine::Node* node) const;
    // The room rectangle from limits (empty before the set-up).
    engine::Rect2 get_rect() const;

    bool disable_free = false;
    double vignette_opacity = 1.0;
    std::string weather = "regular";
    std::string music = "IslandTutorial";
    std::string ground = "dirt";
    bool darkness = false;
    engine::Array limits;

private:
    engine::Task<void> free_sequence();
    bool world_is_leaving() const;
    // Climb and door collisions lie on the protagonist's layer: a trigger over one fires at
    // load with a wall as its triggerer. Content must keep them apart.
    void report_misplaced_triggers();
    void hand_over_navigation();
    void hand_over_foreground();
    void on_event_triggered(std::string name, engine::Variant args) { _activate_event(name, args); }
    void activate_event_bound(std::string name, engine::Variant args) { _activate_event(name, args); }
    void body_exited_bound(engine::Node* body) { _on_RoomArea_body_exited(body); }
    void queue_free_bound() { queue_free(); }

    std::vector<engine::Handle<engine::Node>> handed_over_;
    bool set_up_ = false;
    bool freeing_ = false;
};

}  // namespace game
