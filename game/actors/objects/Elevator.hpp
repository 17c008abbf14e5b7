#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A rabbit hole to the room straight below ("down") or above ("up") on the neighbouring map
// layer, 4608 px away in y. The world lands her 6 px below the member of "elevators" nearest
// to the exit and takes that member's `is_outside`. Recorded in SAVEDATA["elevators"] the first
// time it is on screen; then the destination room is loaded ahead of the trip.
//
// Children: `InteractionTrigger`, `HolePosition`, `Distortion` (with `Distortion/Anim` "warp"),
// `Tween`, `Marker`, `VisibilityNotifier2D`.
class Elevator : public engine::Node2D {
    VCLASS(Elevator, engine::Node2D)
public:
    static constexpr const char* SAVE_SECTION = "elevators";
    static constexpr double SINK_TIME = 1.0;
    // The up hole's teleport picture starts this far above the hole on screen.
    static constexpr double UP_SCREEN_RISE = 400;

    static void bind(engine::ClassBuilder<Elevator>& b);
    void _ready() override;
    void _on_InteractionTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_VisibilityNotifier2D_screen_entered();

    // The world point of the trip's exit.
    engine::Vector2 exit_position() const;
    // "e_(x, y)": the save key of an elevator at that global position.
    static std::string save_key(engine::Vector2 position);

    std::string direction = "down";
    bool is_outside = false;

private:
    engine::Task<void> trip(engine::Handle<engine::Node> who);
    void enable_trigger(bool on);
};

// Records a transit object's key and position in its save section once.
void record_transit(const char* section, const std::string& key, engine::Vector2 position);

}  // namespace game
