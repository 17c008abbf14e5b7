// The protagonist's cost per frame, headless on the null devices, stepped at 1/60 s with no
// pacing:
//
// player_tick_us: one Engine::step of a scene holding her walking diagonally into a wall
// corner (so that she slides every tick), 40 carried-object stand-ins and 20 areas within
// 100 px of her, nothing else processing. Mean over 3000 steps.
#include <chrono>
#include <cstdio>

#include "bench/support/game_bench.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Save.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector2;

template <class T>
T* add_with_shape(engine::Node* parent, std::unique_ptr<T> node, Vector2 at, engine::Shape2DPtr shape) {
    node->set_position(at);
    auto s = std::make_unique<engine::CollisionShape2D>();
    s->set_shape(std::move(shape));
    node->add_child(std::move(s));
    return parent->add_child(std::move(node));
}

engine::Shape2DPtr box(Vector2 extents) {
    auto r = std::make_shared<engine::RectangleShape2D>();
    r->set_extents(extents);
    return r;
}

engine::Shape2DPtr circle(double radius) {
    auto c = std::make_shared<engine::CircleShape2D>();
    c->set_radius(radius);
    return c;
}

}  // namespace

int main() {
    GameBench bench("player_bench");
    if (!bench.start()) return 3;
    engine::Engine& eng = bench.eng();
    engine::Node* scene = bench.set_scene();

    // The corner: a wall to the right and one below her, both on the wall layer.
    for (auto [at, ext] :
         {std::pair{Vector2(230, 200), Vector2(4, 80)}, std::pair{Vector2(200, 230), Vector2(80, 4)}}) {
        auto* wall = add_with_shape(scene, std::make_unique<engine::StaticBody2D>(), at, box(ext));
        wall->set_collision_layer(1);
    }
    for (int i = 0; i < 40; ++i) {
        const Vector2 at(140 + (i % 8) * 10, 140 + (i / 8) * 10);
        add_with_shape(scene, std::make_unique<game::GRABBABLE>(), at, circle(4));
    }
    for (int i = 0; i < 20; ++i) {
        auto* area = add_with_shape(scene, std::make_unique<engine::Area2D>(),
                                    Vector2(150 + (i % 5) * 14, 180 + (i / 5) * 10), box({6, 6}));
        area->set_collision_mask(1u << 5);
    }

    game::Save::get().TEMPDATA["spawn"] = false;
    auto player_scene = engine::PackedScene::load("actors/player/Vessa");
    if (!player_scene) return 4;
    auto* vessa = add_instance<game::Vessa>(scene, *player_scene, {200, 200});
    if (!vessa) return 5;
    for (int i = 0; i < 10 && vessa->inputlock; ++i) eng.step(engine::Engine::TICK);

    engine::Input& input = engine::Input::get();
    input.action_press("ui_right");
    input.action_press("ui_down");
    for (int i = 0; i < 120; ++i) eng.step(engine::Engine::TICK);  // into the corner
    bench.wait_for_music_cache();                                  // not hers to pay

    constexpr int STEPS = 3000;
    const auto t0 = Clock::now();
    for (int i = 0; i < STEPS; ++i) eng.step(engine::Engine::TICK);
    const double us = us_since(t0) / STEPS;
    std::printf("player_tick_us %.2f\n", us);
    std::printf("player_state %d at %.1f, %.1f\n", int(vessa->state), vessa->get_position().x, vessa->get_position().y);
    // The same scene without her: what the engine spends on the rest.
    vessa->free();
    const auto t1 = Clock::now();
    for (int i = 0; i < STEPS; ++i) eng.step(engine::Engine::TICK);
    std::printf("scene_without_her_tick_us %.2f\n", us_since(t1) / STEPS);

    input.reset();
    bench.stop();
    return 0;
}
