#pragma once
#include "game/actors/objects/SOCKET.hpp"

namespace game {

// The water socket of the antler bridge machine. `is_active` means busy: it takes no
// waterling while set, and after a planting it frees itself again 2 s later.
class WaterSocket : public SOCKET {
    VCLASS(WaterSocket, SOCKET)
public:
    static constexpr double REARM_TIME = 2.0;
    static void bind(engine::ClassBuilder<WaterSocket>& b);
    bool plant_matches(GRABBABLE* new_plant) const override;
    void add_plant(GRABBABLE* object) override;
    // The bridge machine switches it off while its water flows: busy is the opposite of `on`.
    void enable(bool on) { is_active = !on; }
    void self_ready() override { accept_type = GRABBABLE::WATER; }

    bool is_active = false;

private:
    engine::Task<void> rearm();
};

}  // namespace game
