#pragma once
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A huge machine that blocks the way until a huge cog and a huge fire component are planted in
// its two sockets, in either order; then it opens once and for good (quest flag
// "dfs_construct_activated"; absent in later placements).
//
// Children: `SocketCog`, `SocketFire` (their socket_planted to the handlers), `Cog` and `Fire`
// (each with `Anim` "idle" and `Crack`), `Collision` (a polygon), `Anim` ("activate").
class DFSConstruct : public engine::StaticBody2D {
    VCLASS(DFSConstruct, engine::StaticBody2D)
public:
    static constexpr const char* QUEST = "dfs_construct_activated";
    static void bind(engine::ClassBuilder<DFSConstruct>& b);
    void _ready() override;
    void _on_SocketCog_socket_planted(engine::Node* socket, engine::Node* object);
    void _on_SocketFire_socket_planted(engine::Node* socket, engine::Node* object);
    // Runs the opening once both components are in; nothing before.
    void activate();

    bool fire_activated = false;
    bool cog_activated = false;

private:
    void planted(const char* part, engine::Node* socket, engine::Node* object);
    engine::Task<void> opening();
    bool opening_ = false;
};

}  // namespace game
