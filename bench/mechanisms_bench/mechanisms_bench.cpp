// The world objects' cost per physics tick, headless on the null devices, stepped at 1/60 s
// with no pacing:
//
// mechanisms_room_ms_per_tick: one Engine::step of a room holding 8 cycling platforms carrying
// two loose objects each, 2 moving platforms whose 4 receivers 4 planted bee queens power,
// 2 bee gates, a wind 200 px wide over 20 crates and a boat under steady input. Mean over 600
// ticks after 60 warm-up ticks.
#include <chrono>
#include <cstdio>

#include "bench/support/game_bench.hpp"
#include "engine/canvas/node2d.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector2;

// A planted bee queen as the receivers see it.
class BenchBee : public game::GRABBABLE {
    VCLASS(BenchBee, game::GRABBABLE)
public:
    static void bind(engine::ClassBuilder<BenchBee>& b) { b.field("is_planted", &BenchBee::is_planted); }
    bool is_planted = true;
};
VREGISTER(BenchBee)

template <class T = engine::Node2D>
T* place(engine::Node* parent, const char* scene, Vector2 at) {
    auto packed = engine::PackedScene::load(scene);
    return packed ? add_instance<T>(parent, *packed, at) : nullptr;
}

template <class T>
T* object(engine::Node* parent, Vector2 at) {
    auto node = std::make_unique<T>();
    node->set_position(at);
    node->set_collision_layer(1u << 10);
    auto s = std::make_unique<engine::CollisionShape2D>();
    auto c = std::make_shared<engine::CircleShape2D>();
    c->set_radius(4);
    s->set_shape(c);
    node->add_child(std::move(s));
    return parent->add_child(std::move(node));
}

}  // namespace

int main() {
    GameBench bench("mechanisms_bench");
    if (!bench.start([] { BenchBee::static_class_info(); })) return 3;
    engine::Engine& eng = bench.eng();
    engine::Node* scene = bench.set_scene();

    for (int i = 0; i < 8; ++i) {
        const Vector2 at(100 + (i % 4) * 160, 100 + (i / 4) * 80);
        if (!place(scene, "actors/objects/CyclingPlatform", at)) return 4;
        object<game::GRABBABLE>(scene, at + Vector2(-6, 0));
        object<game::GRABBABLE>(scene, at + Vector2(6, 0));
    }
    for (int i = 0; i < 2; ++i) {
        const Vector2 at(100 + i * 300, 300);
        auto* p = place(scene, "actors/objects/MovingPlatform", at);
        if (!p) return 4;
        p->set_physics_process(true);
        object<BenchBee>(scene, at + Vector2(1, 0))->type = game::GRABBABLE::BEE;
        object<BenchBee>(scene, at + Vector2(-1, 0))->type = game::GRABBABLE::BEE;
    }
    for (int i = 0; i < 2; ++i) {
        const Vector2 at(800 + i * 80, 300);
        if (!place(scene, "actors/objects/BeeGate", at)) return 4;
        object<BenchBee>(scene, at + Vector2(0, 24))->type = game::GRABBABLE::BEE;
    }
    auto wind_scene = engine::PackedScene::load("actors/objects/Wind");
    if (!wind_scene) return 4;
    auto wind = wind_scene->instance();
    if (auto* shape = wind->get_node_as<engine::CollisionShape2D>("Collision")) {
        auto box = std::make_shared<engine::RectangleShape2D>();
        box->set_extents({100, 100});  // 200 px across the wind
        shape->set_shape(box);
        shape->set_position({100, 0});
    }
    static_cast<engine::Node2D*>(wind.get())->set_position({100, 600});
    scene->add_child(std::move(wind));
    for (int i = 0; i < 20; ++i)
        if (!place(scene, "actors/objects/Box", Vector2(120 + (i % 5) * 30, 530 + (i / 5) * 40))) return 4;
    auto* boat = place(scene, "actors/objects/Boat", {600, 800});
    if (!boat) return 4;
    boat->set_physics_process(true);
    engine::Input::get().action_press("ui_right");

    bench.wait_for_music_cache();  // not theirs to pay
    for (int i = 0; i < 60; ++i) eng.step(engine::Engine::TICK);
    constexpr int STEPS = 600;
    const auto t0 = Clock::now();
    for (int i = 0; i < STEPS; ++i) eng.step(engine::Engine::TICK);
    const double ms = ms_since(t0) / STEPS;
    std::printf("mechanisms_room_ms_per_tick %.4f\n", ms);
    std::printf("boat_at %.1f, %.1f\n", boat->get_position().x, boat->get_position().y);

    engine::Input::get().reset();
    bench.stop();
    return 0;
}
