#pragma once
#include "engine/canvas/node2d.hpp"

namespace game {

// A pod that a drop area lets fall; its fall animation ends by calling drop_item().
class DropPod : public engine::Node2D {
    VCLASS(DropPod, engine::Node2D)
public:
    static constexpr const char* EMITTER = "DropEmitter";

    static void bind(engine::ClassBuilder<DropPod>& b);
    // Hands the weights to the pod's own emitter.
    void set_drop_probability(const engine::Dictionary& drops);
    // A short shake from the pod and one draw downward, turned by up to a quarter turn.
    void drop_item();

private:
    void set_drop_probability_bound(engine::Dictionary d) { set_drop_probability(d); }
};

}  // namespace game
