#pragma once
#include "game/actors/objects/StonesSoul.hpp"

namespace game {

// A dead wisp: a stone of double damage that breaks without chunks.
class DeadWisp : public StonesSoul {
    VCLASS(DeadWisp, StonesSoul)
public:
    static void bind(engine::ClassBuilder<DeadWisp>&) {}
    void self_ready() override;
    void smash() override;
};

}  // namespace game
