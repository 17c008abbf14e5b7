#pragma once
#include <string>

#include "game/actors/objects/Component.hpp"

namespace game {

// A huge component of the construct (scene actors/objects/ComponentHuge), heavy, for the huge
// sockets; gone once the construct is activated.
class ComponentHuge : public Component {
    VCLASS(ComponentHuge, Component)
public:
    static constexpr const char* DONE_QUEST = "dfs_construct_activated";
    static void bind(engine::ClassBuilder<ComponentHuge>& b);
    // Type COMPONENTHUGE, the version from huge_version ("Cog" gives COG, anything else FIRE),
    // frame 0 for FIRE and 2 for COG, heavy and not packable.
    void self_ready() override;
    // The base idle, with the blocking body on.
    void idle() override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void set_planted(SOCKET* socket) override;

    std::string huge_version = "Cog";
};

}  // namespace game
