// The world's two costs, headless on the null devices, stepped at 1/60 s with no pacing:
//
// room_transition_ms: a teleport from DevRoom into FRM_Entrance (the room with the most
// neighbours: itself and 7 more to load), from the call until the uncovering starts. Before
// each run every other room is freed and the resource cache emptied, so each run loads from
// the files. Median and worst of 30 runs.
//
// world_tick_ms: one Engine::step with those 8 rooms loaded, the player walking back and
// forth, and 150 objects in the room: 100 sprites with static bodies, 40 carried-object areas
// animating, 10 characters sliding. Mean over 600 steps.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/support/game_bench.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/npcs/NPC.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector2;

// A player that walks by the direction actions.
class BenchWalker : public game::PLAYER {
    VCLASS(BenchWalker, game::PLAYER)
public:
    static void bind(engine::ClassBuilder<BenchWalker>&) {}
    // Stands in for PLAYER's own hook and does not call it, so the walker gets only the set-up
    // written here.
    void self_ready() override {
        inputlock = false;
        set_collision_mask_bit(0, true);
    }
    void _physics_process(double) override { move_and_slide(get_velocity() * 80.0); }
};
VREGISTER(BenchWalker)

// A character sliding back and forth.
class BenchSlider : public game::NPC {
    VCLASS(BenchSlider, game::NPC)
public:
    static void bind(engine::ClassBuilder<BenchSlider>&) {}
    void _physics_process(double) override {
        // The counter goes up before the test, so the first turn comes on the 120th tick and not
        // on the first. At 60 ticks a second each leg lasts two seconds, which at speed 40 is up
        // to 80 units.
        if (++ticks_ % 120 == 0) direction = direction * -1.0;
        move_and_slide(direction * 40.0);
    }

private:
    int ticks_ = 0;
};
VREGISTER(BenchSlider)

bool step_until(engine::Engine& eng, const std::function<bool()>& done, int limit = 3000) {
    // The condition is tested before each step, so one that already holds costs no step. The
    // default limit of 3000 steps is 50 seconds of game time.
    for (int i = 0; i < limit && !done(); ++i) eng.step(engine::Engine::TICK);
    // Asked again after the loop, so a condition met by the very last step still counts.
    return done();
}

// Fills the room whose corner is at `origin`. Each object gets its children before it joins the
// foreground, so it enters the tree complete. The objects share one texture and one animation,
// which keeps loading out of the per-object work.
void add_objects(game::World& world, Vector2 origin) {
    engine::Node2D* fg = world.Foreground();
    auto texture = engine::Texture::load("global/UI/Map/assets/room.png");
    for (int i = 0; i < 100; ++i) {
        auto body = std::make_unique<engine::StaticBody2D>();
        // Five rows of 20. For i = 57 the column is 17 and the row 2, which gives an offset of
        // (652, 110).
        body->set_position(origin + Vector2(40 + (i % 20) * 36, 30 + (i / 20) * 40));
        auto sprite = std::make_unique<engine::Sprite>();
        sprite->set_texture(texture);
        body->add_child(std::move(sprite));
        auto shape = std::make_unique<engine::CollisionShape2D>();
        shape->set_shape(std::make_shared<engine::RectangleShape2D>(Vector2(4, 4)));
        body->add_child(std::move(shape));
        fg->add_child(std::move(body));
    }
    auto anim = std::make_shared<engine::Animation>();
    anim->length = 1.0;
    anim->loop = true;
    // The track finds its target by node name, so the sprite below must be called "Sprite".
    const int track = anim->add_value_track("Sprite:frame");
    anim->track_insert_key(track, 0.0, 0);
    // Both keys hold frame 0: the looping track keeps the animation players busy while the picture
    // stays the same.
    anim->track_insert_key(track, 0.5, 0);
    for (int i = 0; i < 40; ++i) {
        auto object = std::make_unique<game::GRABBABLE>();
        // Four rows of 10, below the static bodies, whose last row is at 190. For i = 23 the
        // offset is (270, 224).
        object->set_position(origin + Vector2(60 + (i % 10) * 70, 200 + (i / 10) * 12));
        auto sprite = std::make_unique<engine::Sprite>();
        sprite->set_name("Sprite");
        sprite->set_texture(texture);
        object->add_child(std::move(sprite));
        auto shape = std::make_unique<engine::CollisionShape2D>();
        shape->set_shape(std::make_shared<engine::CircleShape2D>(6.0));
        object->add_child(std::move(shape));
        auto player = std::make_unique<engine::AnimationPlayer>();
        player->set_name("AnimationPlayer");
        player->add_animation("idle", anim);
        // The object takes over the animation player; the returned pointer is kept so that
        // playback can start once the object is under the foreground.
        engine::AnimationPlayer* p = object->add_child(std::move(player));
        fg->add_child(std::move(object));
        p->play("idle");
    }
    for (int i = 0; i < 10; ++i) {
        auto npc = std::make_unique<BenchSlider>();
        // An offset of 150 is also the height of the fourth row of static bodies, so the sliders
        // start in line with that row.
        npc->set_position(origin + Vector2(100 + i * 60, 150));
        npc->set_collision_mask_bit(0, true);
        auto shape = std::make_unique<engine::CollisionShape2D>();
        shape->set_shape(std::make_shared<engine::CircleShape2D>(5.0));
        npc->add_child(std::move(shape));
        fg->add_child(std::move(npc));
    }
}

}  // namespace

int main() {
    GameBench bench("world_bench");
    // The scratch folder comes first among the data roots, so this file is found in place of the
    // game's own player scene and the world gets a BenchWalker.
    bench.write_data(
        "actors/player/Vessa.json",
        R"({"root": {"type": "BenchWalker", "name": "Vessa", "children": [{"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "CircleShape2D", "radius": 4}}}]}})");
    if (!bench.start([] {
            // Both types are set up here, before the world scene starts, because Vessa.json names
            // BenchWalker by its type name.
            BenchWalker::static_class_info();
            BenchSlider::static_class_info();
        }))
        return 3;
    engine::Engine& eng = bench.eng();
    if (game::start_scene(eng.tree(), game::WorldManager::WORLD_SCENE) != engine::Error::OK) return 4;
    auto* world = dynamic_cast<game::World*>(eng.tree().get_current_scene());
    if (!world) return 5;
    auto idle = [&] { return !world->is_transition_locked(); };
    // Lets the transition that opens the world finish, so that the first run does not begin in the
    // middle of it.
    step_until(eng, idle);
    game::MAP* map = world->get_map();
    const Vector2 dev = map->get_room_position("DevRoom") + Vector2(200, 120);
    const Vector2 entrance = map->get_room_position("FRM_Entrance") + Vector2(424, 140);

    std::vector<double> runs;
    for (int run = 0; run < 30; ++run) {
        // Going back to DevRoom is not timed. It gives each run the same starting point and takes
        // the player out of the rooms about to be freed.
        world->transition_to_room(dev, game::Effects::TELEPORT);
        step_until(eng, idle);
        for (engine::Node* n : eng.tree().get_nodes_in_group("rooms"))
            if (n->get_name() != "DevRoom") n->queue_free();
        // The frees above are only queued, so a few steps carry them out. The cache is emptied
        // after that, and the clock starts last, so none of this clearing up is measured.
        for (int i = 0; i < 3; ++i) eng.step(engine::Engine::TICK);
        engine::ResourceLoader::clear_cache();
        const auto t0 = Clock::now();
        world->transition_to_room(entrance, game::Effects::TELEPORT);
        step_until(eng, idle);
        runs.push_back(ms_since(t0));
    }
    std::sort(runs.begin(), runs.end());
    int loaded = 0;
    // Counts the rooms left by the last run; the comparison adds 1 for each one that is not
    // DevRoom.
    for (engine::Node* n : eng.tree().get_nodes_in_group("rooms")) loaded += n->get_name() != "DevRoom";
    // With 30 sorted runs this is index 15, the upper of the two middle values.
    std::printf("room_transition_ms %.2f\n", runs[runs.size() / 2]);
    std::printf("room_transition_worst_ms %.2f\n", runs.back());
    std::printf("rooms_loaded %d\n", loaded);

    game::PLAYER* player = game::WorldManager::get().get_player();
    if (player) player->set_global_position(entrance);
    add_objects(*world, map->get_room_position("FRM_Entrance"));
    // Half a second of unmeasured steps, so that the cost of the new objects' first ticks stays
    // out of the mean.
    for (int i = 0; i < 30; ++i) eng.step(engine::Engine::TICK);
    engine::Input& input = engine::Input::get();
    const auto t0 = Clock::now();
    for (int i = 0; i < 600; ++i) {
        // Turns the player every 120 steps. At i = 0, 240 and 480 the remainder by 240 is 0, so
        // left is released and right pressed; at 120 and 360 it is the other way round. The 600
        // steps thus make five legs of two seconds.
        if (i % 120 == 0) {
            input.action_release(i % 240 ? "ui_right" : "ui_left");
            input.action_press(i % 240 ? "ui_left" : "ui_right");
        }
        eng.step(engine::Engine::TICK);
    }
    std::printf("world_tick_ms %.4f\n", ms_since(t0) / 600.0);
    return 0;
}
