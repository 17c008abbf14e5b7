#pragma once
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The dung beetle king's throne, rolled away once three dung beetles push it (quest flag
// "dung_cleared"; absent in later placements). A carried beetle that enters the detection
// area becomes a walking dung beetle (actors/npcs/DungBeetle: a `target` to walk to, a
// `target_reached` signal there, idle()) that takes the next free push position.
//
// Children: `Collision/DungBeetleKing` (with its `DialogTrigger`), `DetectionArea`,
// `PushPosition_1..3`, `Collision/PushCollision_1..3` (off until a beetle takes the place),
// `Anim` ("move").
class DungBallThrone : public engine::Node2D {
    VCLASS(DungBallThrone, engine::Node2D)
public:
    static constexpr const char* QUEST = "dung_cleared";
    static constexpr const char* BEETLE_SCENE = "actors/npcs/DungBeetle";
    static constexpr int BEETLES = 3;
    static void bind(engine::ClassBuilder<DungBallThrone>& b);
    void _ready() override;
    void _on_DialogTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_DetectionArea_area_entered(engine::Node* area);
    void roll();

    int beetle_count = 0;
    std::vector<engine::Handle<engine::Node>> beetles;

private:
    engine::Task<void> take_place(engine::Handle<engine::Node> beetle, int place);
    engine::Task<void> rolling();
    bool rolling_ = false;
};

}  // namespace game
