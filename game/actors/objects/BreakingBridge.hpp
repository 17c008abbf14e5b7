#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A bridge that collapses under a walking protagonist and drops her into the room below; she
// crosses it safely while jumping. Once either one-way wall of the mountain shortcut is broken
// (its key saved) the bridge stays broken: the gap is blocked and cannot be fallen through.
//
// Children: `TeleportTrigger`, `Sprite` (frame 0 whole, 5 broken), `Body` (a static body
// blocking the gap once broken, with `Body/Collision`), `DetectionArea` (with
// `DetectionArea/Collision`; its body_entered to _on_Area2D_body_entered), `SmokeDisperse`,
// `Anim` ("break_bridge"), `Tween`.
class BreakingBridge : public engine::Node2D {
    VCLASS(BreakingBridge, engine::Node2D)
public:
    static constexpr int BROKEN_FRAME = 5;
    static constexpr double LANDING_TOP = 20;
    static void bind(engine::ClassBuilder<BreakingBridge>& b);
    void _ready() override;
    void _on_Area2D_body_entered(engine::Node* body);
    void set_broken();

    std::string room_name;
    engine::Vector2 position_in_room;
    bool is_broken = false;

private:
    engine::Task<void> fall(engine::Handle<engine::Node> who);
    void break_bridge();
};

}  // namespace game
