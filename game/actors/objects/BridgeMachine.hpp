#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The water-driven machine that raises its target (the antler bridge) one step per water
// creature planted in its socket. While it runs the socket refuses further water; without a
// target it still animates.
//
// Children: `WaterSocket` (its socket_planted to _on_WaterSocket_socket_planted), `Pipe/Anim`
// ("flow"), `Waterdrop/Anim` ("drop"), `Wheel/Anim` ("spin").
class BridgeMachine : public engine::Node2D {
    VCLASS(BridgeMachine, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<BridgeMachine>& b);
    void _ready() override;
    void _on_WaterSocket_socket_planted(engine::Node* socket, engine::Node* object);

    std::string target_path;
    engine::Handle<engine::Node> target;
    bool running = false;

private:
    engine::Task<void> run();
    void enable_socket(bool on);
};

}  // namespace game
