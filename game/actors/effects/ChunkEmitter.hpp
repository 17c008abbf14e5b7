#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// Debris: a burst of bouncing chunks (scene CHUNK_SCENE) into the world foreground.
//
// activate(true, direction): amount = 3 + a random whole number from 0 to 5; from the end of the
// current frame on, one chunk per frame for i from -amount to amount - 1 (one more on the
// negative side), flying along `direction` (default (1, 0)) turned by i x 18 degrees and tinted
// `color`. Nothing happens on the console, or while no world foreground exists.
// activate(false) does nothing. Emits no effect_finished.
class ChunkEmitter : public EFFECT {
    VCLASS(ChunkEmitter, EFFECT)
public:
    static constexpr const char* CHUNK_SCENE = "actors/effects/Chunk";
    static constexpr double STEP_ANGLE = 0.3141592653589793;  // pi / 10
    static void bind(engine::ClassBuilder<ChunkEmitter>& b);

    engine::Color color{1, 0, 0, 1};
    // True on the console (set at set-up): the emitter then never spawns.
    bool is_disabled = false;

    void self_ready() override;
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
    // The burst of 2 x amount chunks that activate(true) starts, with the amount given.
    void burst(int amount, engine::Vector2 direction);

private:
    engine::Task<void> spawn_chunks(int amount, engine::Vector2 direction);
};

}  // namespace game
