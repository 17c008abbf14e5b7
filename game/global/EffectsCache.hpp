#pragma once
#include "engine/render/sprite.hpp"

namespace game {

// The shader warm-up of the Effects scene: a hidden sprite whose children are effect
// instances, one of every effect whose shader would otherwise be built at its first use.
//
// activate() builds every canvas program of the render device, then shows the cache and runs
// each child that has `activate` for one second (activate(true), 1 s, activate(false)), so each
// program has drawn once; then it hides the cache again and emits `all_effects_finished`.
// Children without `activate` are passed over, but they are drawn while the cache shows.
//
// The player must never see the squares: the Effects scene keeps the cache first among its
// drawn children, so every cover of the layer (the boot warms up under the faded-in `Fade`)
// is drawn over it.
class EffectsCache : public engine::Sprite {
    VCLASS(EffectsCache, engine::Sprite)
public:
    static constexpr const char* ALL_EFFECTS_FINISHED = "all_effects_finished";
    static constexpr double SHOW_TIME = 1.0;

    EffectsCache();
    static void bind(engine::ClassBuilder<EffectsCache>& b);

    // Starts the warm-up and returns at once; `all_effects_finished` follows SHOW_TIME later.
    void activate();

private:
    engine::Task<void> warm_up();
};

}  // namespace game
