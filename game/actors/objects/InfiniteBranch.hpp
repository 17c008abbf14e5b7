#pragma once
#include "game/actors/objects/StonesSoul.hpp"

namespace game {

// The infinite branch: the fastest stone; in flight it draws its trail `Trail` (a two-point
// line) back to where it was thrown and turns its sprite along the flight; when it breaks the
// trail dissolves (`LineDissolve`). Characters that throw it set DAMAGE to 1 before fly().
class InfiniteBranch : public StonesSoul {
    VCLASS(InfiniteBranch, StonesSoul)
public:
    static constexpr double TRAIL_RISE = -12;  // the trail starts this far above the throw (px)
    static void bind(engine::ClassBuilder<InfiniteBranch>& b);
    void self_ready() override;
    void fly() override;
    void smash() override;
    void self_physics_process(double delta) override;

    engine::Vector2 start_position;
};

}  // namespace game
