#pragma once
#include "game/actors/objects/SOCKET.hpp"

namespace game {

// A socket of the quest machine for one component version (FIRE, FLOPPY or COG). Gone for
// good once the machine is activated.
class ComponentSocket : public SOCKET {
    VCLASS(ComponentSocket, SOCKET)
public:
    enum Versions { FIRE, FLOPPY, COG };
    static void bind(engine::ClassBuilder<ComponentSocket>& b);
    // Type COMPONENT, the sprite frame; frees itself once "dfs_activated" is recorded.
    void self_ready() override;
    // A component of the socket's version.
    bool plant_matches(GRABBABLE* new_plant) const override;
    // "highlight", then "pulse".
    void highlight(bool on) override;

    int64_t get_version() const { return version; }
    void set_version(int64_t v);

    int64_t version = FLOPPY;
};

}  // namespace game
