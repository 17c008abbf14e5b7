#include "game/actors/effects/ChunkEmitter.hpp"

#include "engine/core/os.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/effects/Chunk.hpp"
#include "game/actors/effects/EffectWorld.hpp"
#include "game/global/GlobalNames.hpp"

namespace game {

VREGISTER(ChunkEmitter)

void ChunkEmitter::bind(engine::ClassBuilder<ChunkEmitter>& b) {
    b.field("color", &ChunkEmitter::color);
    b.method("burst", &ChunkEmitter::burst);
}

void ChunkEmitter::self_ready() { is_disabled = engine::os::get_name() == names::OS_CONSOLE; }

void ChunkEmitter::activate(bool new_state, const engine::Variant& arg) {
    if (!new_state || is_disabled || !effect_world::foreground(this)) return;
    engine::Vector2 direction = arg.is_nil() ? engine::Vector2(1, 0) : arg.to_vector2();
    int amount = 3 + int(engine::rng::get("chunks").randi_range(0, 5));
    burst(amount, direction);
}

void ChunkEmitter::burst(int amount, engine::Vector2 direction) {
    if (!is_inside_tree() || amount <= 0) return;
    // The first chunk goes at the end of this frame, the rest one per frame after it.
    defer([this, amount, direction] { start(spawn_chunks(amount, direction)); });
}

namespace {

// Waits until the engine has drawn the frame the caller is in. A burst started from a physics
// tick spawns its first chunk in that tick's deferred flush; a plain one-frame wait would
// then resume in the process step of the same frame and put two chunks into one picture.
engine::Task<void> next_drawn_frame() {
    engine::Engine* eng = engine::Engine::try_get();
    uint64_t drawn = eng ? eng->get_frames_drawn() : 0;
    do {
        co_await engine::wait_frames(1);
    } while (eng && engine::Engine::try_get() == eng && eng->get_frames_drawn() == drawn);
}

}  // namespace

engine::Task<void> ChunkEmitter::spawn_chunks(int amount, engine::Vector2 direction) {
    auto scene = engine::PackedScene::load(CHUNK_SCENE);
    if (!scene) co_return;
    for (int i = -amount; i < amount; ++i) {
        engine::Node* foreground = effect_world::foreground(this);
        if (!foreground) co_return;
        std::unique_ptr<Chunk> chunk = scene->instance_as<Chunk>();
        if (!chunk) {
            report_missing(std::string("chunk scene ") + CHUNK_SCENE + " of type Chunk");
            co_return;
        }
        chunk->direction = direction.rotated(i * STEP_ANGLE);
        chunk->set_modulate(color);
        Chunk* added = foreground->add_child(std::move(chunk));
        added->set_global_position(get_global_position());
        if (i + 1 < amount) co_await next_drawn_frame();
    }
}

}  // namespace game
