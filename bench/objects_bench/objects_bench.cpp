// The carried objects' cost per physics tick, headless on the null devices, stepped at 1/60 s
// with no pacing:
//
// grabbables_300_ms_per_tick: one Engine::step of a walled room holding 300 carried objects on
// their real scenes: 150 resting, 80 sliding and bouncing in a pen (dropped again as they come
// to rest), 40 stones in flight (thrown again as they break on the walls), 20 balls bouncing,
// 9 pots flying (thrown again as they break) and one compass held by a stand-in carrier. Mean
// over 600 ticks after 60 warm-up ticks.
//
// empty_room_ms_per_tick: the same step of the room before the objects come, for comparison.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/game_bench.hpp"
#include "engine/canvas/node2d.hpp"
#include "engine/core/rng.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/Ball.hpp"
#include "game/actors/objects/ItemProp.hpp"
#include "game/actors/objects/StonesSoul.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector2;

void wall(engine::Node* parent, Vector2 at, Vector2 extents) {
    auto body = std::make_unique<engine::StaticBody2D>();
    body->set_collision_layer(1);
    body->set_collision_mask(0);
    body->set_position(at);
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto rect = std::make_shared<engine::RectangleShape2D>();
    rect->set_extents(extents);
    shape->set_shape(rect);
    body->add_child(std::move(shape));
    parent->add_child(std::move(body));
}

// A square pen of walls around `centre`, `half` px to each side.
void pen(engine::Node* parent, Vector2 centre, double half) {
    wall(parent, centre + Vector2(half, 0), {4, half});
    wall(parent, centre - Vector2(half, 0), {4, half});
    wall(parent, centre + Vector2(0, half), {half, 4});
    wall(parent, centre - Vector2(0, half), {half, 4});
}

struct Maker {
    engine::Node* room;
    std::shared_ptr<engine::PackedScene> scene;
    game::GRABBABLE* make(Vector2 at) const {
        auto node = scene->instance();
        auto* g = static_cast<game::GRABBABLE*>(node.get());
        g->set_position(at);
        room->add_child(std::move(node));
        return g;
    }
};

Vector2 random_direction() { return Vector2(1, 0).rotated(engine::rng::get("objects_bench").randf_range(0, 2 * M_PI)); }

}  // namespace

int main() {
    GameBench bench("objects_bench");
    if (!bench.start()) return 3;
    engine::Engine& eng = bench.eng();
    engine::rng::get("objects_bench").seed(7);
    engine::Node* room = bench.set_scene();

    auto load = [](const char* kind) { return engine::PackedScene::load(std::string("actors/objects/") + kind); };
    const Maker stones{room, load("StonesSoul")}, balls{room, load("Ball")}, pots{room, load("ItemProp")},
        compasses{room, load("FadingLight")};
    if (!stones.scene || !balls.scene || !pots.scene || !compasses.scene) return 4;

    // The outer walls, the sliding pen and the ball pen.
    pen(room, {400, 400}, 390);
    const Vector2 slide_pen(200, 200), ball_pen(600, 200), flight_centre(400, 600);
    pen(room, slide_pen, 80);
    pen(room, ball_pen, 80);

    // The same room before the objects come: what the engine and the game's singletons cost.
    constexpr int TICKS = 600;
    for (int i = 0; i < 60; ++i) eng.step(engine::Engine::TICK);
    double empty = 0;
    for (int i = 0; i < TICKS; ++i) {
        const auto t0 = Clock::now();
        eng.step(engine::Engine::TICK);
        empty += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

    for (int i = 0; i < 150; ++i) stones.make(Vector2(60 + (i % 15) * 12, 420 + (i / 15) * 12));
    std::vector<engine::Handle<game::GRABBABLE>> sliders;
    for (int i = 0; i < 80; ++i) {
        game::GRABBABLE* g = stones.make(slide_pen + Vector2((i % 10) * 14 - 63, (i / 10) * 14 - 49));
        sliders.emplace_back(g);
    }
    auto thrower = std::make_unique<engine::Node2D>();
    thrower->set_position(flight_centre);
    engine::Node2D* hand = room->add_child(std::move(thrower));
    auto throw_one = [&](const Maker& m, Vector2 from) {
        game::GRABBABLE* g = m.make(from);
        g->get_grabbed(hand);
        g->direction = random_direction();
        hand->set_position(from);
        g->call("fly");
        return engine::Handle<game::GRABBABLE>(g);
    };
    std::vector<engine::Handle<game::GRABBABLE>> flying(40), flying_pots(9), bouncing;
    for (int i = 0; i < 20; ++i) bouncing.push_back(throw_one(balls, ball_pen));
    game::GRABBABLE* compass = compasses.make({700, 700});
    compass->get_grabbed(hand);

    auto keep_busy = [&] {
        for (auto& h : sliders)
            if (game::GRABBABLE* g = h.get(); g && g->state == game::GRABBABLE::IDLE)
                g->get_dropped(random_direction());
        for (auto& h : flying)
            if (!h.get() || h->is_queued_for_deletion()) h = throw_one(stones, flight_centre);
        for (auto& h : flying_pots)
            if (!h.get() || h->is_queued_for_deletion()) h = throw_one(pots, flight_centre);
        for (auto& h : bouncing)
            if (game::GRABBABLE* g = h.get(); g && g->state == game::GRABBABLE::IDLE) {
                g->get_grabbed(hand);
                hand->set_position(ball_pen);
                g->direction = random_direction();
                g->call("fly");
            }
        compass->get_grabbed(hand);
    };

    for (int i = 0; i < 60; ++i) {
        keep_busy();
        eng.step(engine::Engine::TICK);
    }
    double total = 0;
    for (int i = 0; i < TICKS; ++i) {
        keep_busy();
        const auto t0 = Clock::now();
        eng.step(engine::Engine::TICK);
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    int count = 0;
    for (engine::Node* n : eng.tree().get_nodes_in_group("grabbables")) count += n->is_queued_for_deletion() ? 0 : 1;
    std::printf("grabbables_300_ms_per_tick %.4f\n", total / TICKS);
    std::printf("grabbables_in_tree %d\n", count);
    std::printf("empty_room_ms_per_tick %.4f\n", empty / TICKS);

    bench.stop();
    return 0;
}
