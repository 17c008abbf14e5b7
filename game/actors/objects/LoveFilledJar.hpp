#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// The jar filled with love, which the mother of light swallows (she calls smash() once it has
// reached her mouth). One at a time: one frame after it is ready, a jar lying in the world gives
// way to one held, packed, or lying in the world since before it; and none comes back once
// "red_color_active" is set.
class LoveFilledJar : public GRABBABLE {
    VCLASS(LoveFilledJar, GRABBABLE)
public:
    static constexpr const char* DONE_QUEST = "red_color_active";
    static void bind(engine::ClassBuilder<LoveFilledJar>& b);
    void self_ready() override;
    // Waits for a running drop to end, then breaks ("smash" frees it) with a camera shake.
    void smash();

private:
    engine::Task<void> check_unique();
};

}  // namespace game
