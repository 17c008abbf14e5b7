#pragma once
#include <string>

#include "engine/physics/area_2d.hpp"

namespace game {

// Switches the world between outside and inside as she passes. The inside lies above the door
// (`UP`) or below it (`DOWN`); the threshold is the y of the size's collision shape. Entering
// from the outside side sets inside, leaving to the outside side sets outside. As a member of
// "environment" every door stands open while she is inside.
//
// Looks: "farm" (DoorFarm_<size>.png), "tooth" (DoorTooth.png), any other style none: no
// sprite and no sound. With `door_collision` a static body "DoorCollision" on layer bit 5
// alone, holding its own copy of the size's shape, blocks the door's frame.
class Door : public engine::Area2D {
    VCLASS(Door, engine::Area2D)
public:
    enum Orientations { DOWN, UP };
    static constexpr const char* DOOR_COLLISION = "DoorCollision";
    static constexpr int DOOR_COLLISION_BIT = 5;

    static void bind(engine::ClassBuilder<Door>& b);
    void _ready() override;
    void _on_Door_body_entered(engine::Node* body);
    void _on_Door_body_exited(engine::Node* body);
    void set_environment(bool outside, const engine::Variant& weather = {}, engine::Node* roof = nullptr);

    void set_size(const std::string& s);
    const std::string& get_size() const { return size; }
    void set_style(const std::string& s);
    const std::string& get_style() const { return style; }

    std::string size = "M";
    std::string style = "farm";
    Orientations orientation = UP;
    std::string roof_path;
    engine::Handle<engine::Node> roof;
    bool door_collision = false;

private:
    void rebuild_look();
    double threshold() const;
    // The side of the threshold that is outside.
    bool on_outside_side(engine::Node* body) const;
    int64_t get_orientation() const { return orientation; }
    void set_orientation(int64_t o) { orientation = Orientations(o); }
    void set_environment_bound(bool outside, engine::Variant weather, engine::Node* r) {
        set_environment(outside, weather, r);
    }
};

}  // namespace game
