#pragma once
#include "engine/canvas/node2d.hpp"

namespace game {

// Where items appear: picks one entry of `drops` by weight and drops it into the world's
// foreground. The names are "nothing" and base names of object scenes under actors/objects/;
// the keys are walked in their order.
class DropEmitter : public engine::Node2D {
    VCLASS(DropEmitter, engine::Node2D)
public:
    static constexpr const char* NOTHING = "nothing";
    static constexpr const char* INGREDIENTS = "Ingredients";
    static constexpr const char* OBJECT_PREFIX = "actors/objects/";
    static constexpr const char* RNG_PURPOSE = "drops";

    DropEmitter();
    static void bind(engine::ClassBuilder<DropEmitter>& b);

    // One draw's worth of items along the drop direction, each turned by up to 45 degrees to
    // either side; a carried object is then dropped along the unturned direction. Gives the last
    // carried object dropped, else null. Nothing from a disabled emitter or a zero total.
    engine::Node* drop(engine::Vector2 drop_direction = {0, 1});
    // The weight an entry counts with: under the purple colour switch everything but "nothing"
    // and "Ingredients" counts twice.
    static int64_t effective_weight(const std::string& name, int64_t weight, bool purple);

    engine::Dictionary drops;
    bool disabled = false;

private:
    engine::Node* drop_bound(engine::Vector2 d) { return drop(d); }
};

}  // namespace game
