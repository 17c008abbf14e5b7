#pragma once
#include "game/actors/objects/ANIMATED_PROP.hpp"

namespace game {

// A machine of the quest machine's world (in group "machines"): still until the quest machine
// is activated, then it pulses with the beat. The quest machine calls self_ready() again on
// every member when it activates.
class Machine : public ANIMATED_PROP {
    VCLASS(Machine, ANIMATED_PROP)
public:
    static constexpr const char* GROUP = "machines";
    static constexpr const char* ACTIVE_QUEST = "dfs_activated";
    static void bind(engine::ClassBuilder<Machine>& b);
    // Joins "machines" and listens to the beat, once however often it is called.
    void self_ready() override;
    void _on_music_beat();

private:
    bool listening_ = false;
};

}  // namespace game
