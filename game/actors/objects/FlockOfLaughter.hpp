#pragma once
#include "game/actors/objects/StonesSoul.hpp"

namespace game {

// A flock of laughter: a slow stone that flies through characters, hurting each it passes
// (showing its Crack), and splits in flight: its "fly" animation calls emit_clone(1) and
// emit_clone(-1), each clone one generation (`stage`) further, turned 36 degrees to that side
// and sounding 0.2 higher; the third generation splits no more. Only walls break it, and its hit
// box stays armed while it breaks. Scene extras: a sound player `Sound`, the crack effect
// `Crack`, a sprite sheet whose frame 6 + stage shows the generation in flight.
class FlockOfLaughter : public StonesSoul {
    VCLASS(FlockOfLaughter, StonesSoul)
public:
    static constexpr int MAX_STAGE = 2;
    static constexpr double CLONE_TURN = 0.6283185307179586;  // pi / 5
    static constexpr double PITCH_STEP = 0.2;

    static void bind(engine::ClassBuilder<FlockOfLaughter>& b);
    void self_ready() override;
    void fly() override;
    void smash() override;
    // Hurts the target and cracks, but flies on.
    void hit(engine::Node* target, engine::Node* hitbox) override;
    // While stage < 2: a copy one stage further at the same place and caster, its direction
    // turned by dir x 36 degrees, added beside the flock and thrown at once.
    void emit_clone(int dir = 1);

    int stage = 0;

private:
    void emit_clone_bound(int64_t dir) { emit_clone(int(dir)); }
};

}  // namespace game
