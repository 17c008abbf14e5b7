// The protagonist's cost per frame, headless on the null devices, stepped at 1/60 s with no
// pacing:
//
// player_tick_us: one Engine::step of a scene holding her walking diagonally into a wall
// corner (so that she slides every tick), 40 carried-object stand-ins and 20 areas within
// 100 px of her, nothing else processing. Mean over 3000 steps.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/GameTypes.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Music.hpp"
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
    namespace stdfs = std::filesystem;
    engine::log::set_level(engine::log::Level::ERROR);
    const stdfs::path scratch = stdfs::temp_directory_path() / ("player_bench_" + std::to_string(::getpid()));
    stdfs::create_directories(scratch / "user");
    engine::fs::set_user_data_dir((scratch / "user").string());

    engine::Engine eng;
    engine::PlatformOptions po;
    po.headless = true;
#ifdef VESSA_BUILD_ASSET_DIR
    po.data_roots.push_back(VESSA_BUILD_ASSET_DIR);
#endif
    po.data_roots.push_back(VESSA_SOURCE_ASSET_DIR);
    if (engine::platform_start(eng, po) != engine::Error::OK) return 3;
    game::register_game_types();
    game::add_singletons(eng.tree());
    auto room = std::make_unique<engine::Node2D>();
    room->set_name("Room");
    engine::Node* scene = eng.tree().set_current_scene(std::move(room));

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
    auto node = player_scene->instance();
    auto* vessa = dynamic_cast<game::Vessa*>(node.get());
    if (!vessa) return 5;
    vessa->set_position({200, 200});
    scene->add_child(std::move(node));
    for (int i = 0; i < 10 && vessa->inputlock; ++i) eng.step(engine::Engine::TICK);

    engine::Input& input = engine::Input::get();
    input.action_press("ui_right");
    input.action_press("ui_down");
    for (int i = 0; i < 120; ++i) eng.step(engine::Engine::TICK);  // into the corner
    // The music cache loads every track on its own thread at start-up; it is not hers to pay.
    if (game::Music* music = game::Music::try_get())
        for (int i = 0; i < 6000 && music->is_music_cache_running() && !music->is_music_cache_done(); ++i)
            eng.step(engine::Engine::TICK);

    constexpr int STEPS = 3000;
    const auto t0 = Clock::now();
    for (int i = 0; i < STEPS; ++i) eng.step(engine::Engine::TICK);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / STEPS;
    std::printf("player_tick_us %.2f\n", us);
    std::printf("player_state %d at %.1f, %.1f\n", int(vessa->state), vessa->get_position().x, vessa->get_position().y);
    // The same scene without her: what the engine spends on the rest.
    vessa->free();
    const auto t1 = Clock::now();
    for (int i = 0; i < STEPS; ++i) eng.step(engine::Engine::TICK);
    std::printf("scene_without_her_tick_us %.2f\n",
                std::chrono::duration<double, std::micro>(Clock::now() - t1).count() / STEPS);

    input.reset();
    eng.tree().get_current_scene()->free();
    eng.shutdown();
    std::error_code ec;
    stdfs::remove_all(scratch, ec);
    return 0;
}
