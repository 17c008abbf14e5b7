#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A checkpoint of the current run: touching it heals, records its map marker, saves and makes
// it the respawn point after a death until a slot is loaded. It saves once until it has left
// the screen; a touch while she is a puppet (getting up at a respawn here) only heals and
// records the marker.
//
// Children: `AreaTrigger`, `DialogTrigger`, `Sound`, `Crack`, `Shadow` (with `Shadow/Anim`
// "save" and "load"), `VisibilityNotifier2D`.
class SaveStatue : public engine::StaticBody2D {
    VCLASS(SaveStatue, engine::StaticBody2D)
public:
    static constexpr double OFFSET_X = -10, OFFSET_Y = 4;
    static constexpr int HEAL = 20;
    static constexpr const char* RNG_PURPOSE = "save_statue";
    static void bind(engine::ClassBuilder<SaveStatue>& b);
    void _ready() override;
    void _on_AreaTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_VisibilityNotifier2D_screen_exited() { can_save = true; }

    bool is_outside = true;
    bool can_save = true;
    engine::Vector2 respawn_position;
    std::string room_name;

private:
    engine::Task<void> settle();
};

}  // namespace game
