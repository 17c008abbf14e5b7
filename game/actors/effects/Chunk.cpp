/*
 * Picks a random look and speed when the chunk is ready, then moves and spins it each physics tick
 * until the timer calls dissolve.
 */
#include "game/actors/effects/Chunk.hpp"

#include "engine/core/rng.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/timer.hpp"

namespace game {

VREGISTER(Chunk)

void Chunk::bind(engine::ClassBuilder<Chunk>& b) {
    b.field("direction", &Chunk::direction);
    b.field("speed", &Chunk::speed);
}

void Chunk::_ready() {
    auto& rng = engine::rng::get("chunks");
    for (const auto& c : get_children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(c.get());
        if (!sprite) continue;
        int frames = sprite->get_hframes() * sprite->get_vframes();
        // The upper end is the smaller of the two counts, less one: a sheet of 4 x 2 frames gives
        // 0 to 7, one of 30 frames gives 0 to 19.
        sprite->set_frame(int(rng.randi_range(0, (frames < FRAMES ? frames : FRAMES) - 1)));
        break;
    }
    // Overwrites any speed set before the chunk entered the tree.
    speed = rng.randf_range(100, 400);
    if (auto* timer = get_node_as<engine::Timer>(DISSOLVE_TIMER)) {
        timer->connect(engine::scene::signals::TIMEOUT, this, &Chunk::dissolve);
        // A timer that is already running keeps its countdown.
        if (timer->is_stopped()) timer->start();
    }
}

void Chunk::_physics_process(double delta) {
    rotate(TURN_SPEED * delta);
    // Only the direction changes on a hit: (1, 0) against a wall with normal (-1, 0) becomes (-1,
    // 0) at the same speed.
    if (auto hit = move_and_collide(direction * speed * delta)) direction = direction.bounce(hit->normal);
}

void Chunk::dissolve() { queue_free(); }

}  // namespace game
