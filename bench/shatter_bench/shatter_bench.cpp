// The finale's full-screen shatter: a 384 x 216 picture broken into 200 shard points (about
// 400 rigid triangles) inside four walls, and the time of each physics tick while they fly.
// Prints `shatter_200_ms_per_tick` (mean over the flight) and the set-up time, which runs from
// breaking the picture to the end of the frame in which the shards join the world. Exits 1
// when the shards did not all join the world or nothing flew, as the figures would then time
// an empty room.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/engine.hpp"
#include "game/actors/effects/EffectTypes.hpp"
#include "game/actors/effects/ScreenShatter.hpp"
#include "game/actors/effects/ShardEmitter.hpp"

namespace {

using Clock = std::chrono::steady_clock;

void add_wall(engine::Node* parent, engine::Vector2 centre, engine::Vector2 extents) {
    auto* wall = parent->add_new<engine::StaticBody2D>("Wall");
    wall->set_collision_layer(4);
    wall->set_position(centre);
    auto shape = std::make_shared<engine::RectangleShape2D>();
    shape->set_extents(extents);
    wall->add_new<engine::CollisionShape2D>("Shape")->set_shape(shape);
}

}  // namespace

int main() {
    engine::log::set_level(engine::log::Level::WARNING);
    engine::register_all_types();
    game::register_effect_types();
    engine::ResourceLoader::set_data_roots({VESSA_BUILD_ASSET_DIR, VESSA_SOURCE_ASSET_DIR});
    engine::rng::seed_all(1);

    engine::Engine eng;
    engine::Node* root = eng.tree().get_root();
    auto* world = root->add_new<engine::Node2D>("World");
    add_wall(world, {192, -8}, {200, 8});
    add_wall(world, {192, 224}, {200, 8});
    add_wall(world, {-8, 108}, {8, 120});
    add_wall(world, {392, 108}, {8, 120});

    engine::Image picture(384, 216);
    for (int y = 0; y < 216; ++y)
        for (int x = 0; x < 384; ++x) picture.set_pixel(x, y, engine::Color(float(x) / 384, float(y) / 216, 0.5f, 1));

    auto t0 = Clock::now();
    engine::Sprite* sprite = game::screen_shatter::shatter_picture(picture, world, {0, 0});
    auto* emitter = sprite ? sprite->get_node_as<game::ShardEmitter>("ShardEmitter") : nullptr;
    // The shards join the world at the end of the first frame: that is part of the set-up.
    eng.step_ticks(1);
    auto t1 = Clock::now();
    if (!emitter) {
        std::fprintf(stderr, "shatter_bench: the picture did not break\n");
        return 1;
    }
    const std::vector<engine::RigidBody2D*> shards = emitter->get_shards();
    size_t attached = 0;
    for (const auto* shard : shards) attached += shard && shard->is_inside_tree() ? 1 : 0;
    if (shards.empty() || attached != shards.size()) {
        std::fprintf(stderr, "shatter_bench: %zu of %zu shards joined the world\n", attached, shards.size());
        return 1;
    }
    engine::Vector2 start_sum;
    for (const auto* shard : shards) start_sum += shard->get_global_position();

    const int ticks = 240;  // four seconds, inside the emitter's five-second lifetime
    double total_ms = 0;
    for (int i = 0; i < ticks; ++i) {
        auto a = Clock::now();
        eng.tree().physics_tick(engine::Engine::TICK);
        auto b = Clock::now();
        total_ms += std::chrono::duration<double, std::milli>(b - a).count();
        eng.tree().process_frame(engine::Engine::TICK, engine::Engine::TICK);
    }
    // The emitter may free shards that leave the screen; the ones left must have moved.
    engine::Vector2 end_sum;
    size_t alive = 0;
    for (const auto& shard : emitter->get_shards()) {
        if (!shard) continue;
        end_sum += shard->get_global_position();
        ++alive;
    }
    std::printf("shatter_200_ms_per_tick %.4f\n", total_ms / ticks);
    std::printf("shatter_200_shard_bodies %zu\n", shards.size());
    std::printf("shatter_200_setup_ms %.3f\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (alive == 0 || start_sum.distance_to(end_sum) < 1) {
        std::fprintf(stderr, "shatter_bench: the shards did not fly\n");
        return 1;
    }
    return 0;
}
