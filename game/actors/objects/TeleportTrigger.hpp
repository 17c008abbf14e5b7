#pragma once
#include "engine/scene/task.hpp"
#include "game/actors/objects/AreaTrigger.hpp"

namespace game {

// Carries the protagonist to a point in another room behind the room transition. Nothing at
// all happens while the automatic walkthrough runs ("autotest_active").
class TeleportTrigger : public AreaTrigger {
    VCLASS(TeleportTrigger, AreaTrigger)
public:
    static constexpr const char* TELEPORT_FINISHED = "teleport_finished";
    // The wait after the arrival counts down under the tree pause too.
    static constexpr double ARRIVAL_WAIT = 0.5;

    static void bind(engine::ClassBuilder<TeleportTrigger>& b);

    // A player becomes the triggerer and the teleport starts (its first steps run now); then,
    // for any body, the one-shot handling and trigger_activated, so a listener runs while the
    // teleport waits.
    void _on_Trigger_body_entered(engine::Node* body) override;
    // Soft pause, music off, the room transition to the target room; once the screen is covered
    // (at once when the world starts no transition) the triggerer stands at the target; 0.5 s
    // later the soft pause ends, the world takes the environment, teleport_finished.
    void teleport();

    std::string room_name;
    engine::Vector2 position_in_room;
    bool goal_is_outside = true;

private:
    engine::Task<void> teleport_sequence();
};

}  // namespace game
