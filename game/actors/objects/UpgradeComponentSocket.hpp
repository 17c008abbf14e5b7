#pragma once
#include "game/actors/objects/SOCKET.hpp"

namespace game {

// The socket of the machine's upgrade; gone once the machine is upgraded.
class UpgradeComponentSocket : public SOCKET {
    VCLASS(UpgradeComponentSocket, SOCKET)
public:
    static constexpr const char* DONE_QUEST = "dfs_upgraded";
    static void bind(engine::ClassBuilder<UpgradeComponentSocket>&) {}
    void self_ready() override;
    bool plant_matches(GRABBABLE* new_plant) const override;
    void highlight(bool on) override;
};

}  // namespace game
