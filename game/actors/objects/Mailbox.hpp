#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A teleport destination. The first touch puts its room on the teleport map (written with the
// next save, not by the touch); using it opens the map in teleport mode.
//
// Children: `AreaTrigger`, `InteractionTrigger`, `Sprite` (frame 0 flag down, 1 up), `Flag`
// (with `Flag/Anim` "activate").
class Mailbox : public engine::StaticBody2D {
    VCLASS(Mailbox, engine::StaticBody2D)
public:
    static constexpr const char* SAVE_SECTION = "teleporters";
    static void bind(engine::ClassBuilder<Mailbox>& b);
    void _ready() override;
    void _on_AreaTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_InteractionTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);

    std::string room_name;

private:
    engine::Task<void> raise_flag();
    void enable_use(bool on);
};

}  // namespace game
