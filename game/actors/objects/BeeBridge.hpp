#pragma once
#include "engine/scene/task.hpp"
#include "game/actors/objects/PLATFORM.hpp"

namespace game {

// A ferry that the protagonist sends across by stepping on it. A dialog unlocks it once
// (quest flag "beebridge_active"); stepping on its activation area sends it whatever the flag,
// and the area is re-armed when some body leaves the deactivation area. The two call areas at
// the ends fetch it once it is unlocked. Its heads nod to the music.
//
// Children besides the base's: `Platform/Dust`, `Platform/Audio`, `Platform/Body/HeadL/Anim`,
// `Platform/Body/HeadR/Anim`, `ActivationArea`, `DeactivationArea`, `AreaTriggerL`,
// `AreaTriggerR`, `DialogTrigger`, `DialogTrigger2`.
class BeeBridge : public PLATFORM {
    VCLASS(BeeBridge, PLATFORM)
public:
    enum State { IDLE, MOVE, RETURN };
    static constexpr const char* QUEST = "beebridge_active";
    static void bind(engine::ClassBuilder<BeeBridge>& b);

    void self_ready() override;
    void activate_platform(engine::Node* caller = nullptr) override;
    void _on_music_beat();
    void _on_ActivationArea_body_entered(engine::Node* body);
    void _on_DeactivationArea_body_exited(engine::Node* body);
    void _on_DialogTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_AreaTriggerL_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_AreaTriggerR_trigger_activated(engine::Node* trigger, engine::Node* triggerer);

    State state = IDLE;
    bool can_be_activated = true;
    int offbeat_counter = 0;

protected:
    int _get_direction_mod(double d) override;
    void _on_halt() override;

private:
    engine::Task<void> unlock();
    void free_dialogs();
    int64_t get_state() const { return state; }
    void set_state(int64_t s) { state = State(s); }
    bool unlocking_ = false;
};

}  // namespace game
