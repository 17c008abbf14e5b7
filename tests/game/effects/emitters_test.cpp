// The effects that make further objects or draw over time: effect emitters, debris chunks,
// the earthquake, afterimages and the trail line.
#include <algorithm>
#include <cmath>
#include <set>

#include "effect_fixture.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/line2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/effects/Chunk.hpp"
#include "game/actors/effects/ChunkEmitter.hpp"
#include "game/actors/effects/Earthquake.hpp"
#include "game/actors/effects/EffectEmitter.hpp"
#include "game/actors/effects/ShadowTrail.hpp"
#include "game/actors/effects/Trail.hpp"
#include "game/global/Effects.hpp"

namespace {

using engine::Vector2;
using game::EFFECT;

// Direct children alone, in tree order, so that `back()` is the chunk added last.
std::vector<game::Chunk*> chunks_in(engine::Node* parent) {
    std::vector<game::Chunk*> out;
    for (const auto& c : parent->get_children())
        if (auto* chunk = dynamic_cast<game::Chunk*>(c.get())) out.push_back(chunk);
    return out;
}

// Recognises effects by the scene they were loaded from, which tells apart effects that share a
// class. By default it counts explosions.
int effects_in(engine::Node* parent, const char* scene = "actors/effects/Explosion") {
    int n = 0;
    for (const auto& c : parent->get_children()) n += c->get_filename() == scene ? 1 : 0;
    return n;
}

using Emitters = EffectFixture;

// Spawns land in a square of side 2 x radius around the emitter, take its z index, join its
// parent and start; they stop with activate(false).
TEST_F(Emitters, EffectEmitterSpawnsAroundItselfWhileOn) {
    // A parent of its own, so that its children are the emitter and the spawns and nothing else.
    auto* holder = world->add_new<engine::Node2D>("Holder");
    auto* emitter = instance<game::EffectEmitter>("actors/effects/EffectEmitter", holder);
    emitter->set_position({100, 50});
    emitter->set_z_index(3);
    emitter->radius = 20;
    // One spawn each 0.05 s makes 20 in a second. The check below also accepts 19, as the last one
    // may fall just past the final tick.
    emitter->effect_time = 0.05;
    // Bursts stay: every spawn can be counted.
    emitter->Effect = engine::PackedScene::load("actors/effects/Burst");
    emitter->activate(true);
    seconds(1.0);
    int spawned = effects_in(holder, "actors/effects/Burst");
    EXPECT_GE(spawned, 19);
    EXPECT_LE(spawned, 20);
    bool outside_circle = false;
    for (const auto& c : holder->get_children()) {
        // The emitter is a sibling of its spawns and would fail the checks meant for them.
        if (c.get() == emitter) continue;
        auto* e = dynamic_cast<engine::Node2D*>(c.get());
        Vector2 d = e->get_position() - Vector2(100, 50);
        EXPECT_LE(std::abs(d.x), 20.0);
        EXPECT_LE(std::abs(d.y), 20.0);
        // An offset of (15, 15) keeps both sides within 20 but is 21.2 long; one such spawn is
        // enough to rule out a circle.
        outside_circle = outside_circle || d.length() > 20;
        EXPECT_EQ(e->get_z_index(), 3);
        // Asks for the assigned animation, not the current one, since the oldest bursts may have
        // played theirs to the end by now.
        EXPECT_EQ(dynamic_cast<EFFECT*>(e)->get_anim()->get_assigned_animation(), EFFECT::ANIM_ACTIVATE);
    }
    EXPECT_TRUE(outside_circle) << "the offsets fill a square, not a circle";
    emitter->activate(false);
    seconds(1.0);
    EXPECT_EQ(effects_in(holder, "actors/effects/Burst"), spawned);
}

// Takes away one requirement at a time, first the foreground and then the timer; in both cases
// `activate(true)` must do nothing.
TEST_F(Emitters, EffectEmitterIgnoresActivateWithoutTimerOrWorld) {
    auto* emitter = instance<game::EffectEmitter>("actors/effects/EffectEmitter");
    wm->foreground = engine::Handle<engine::Node>();
    emitter->activate(true);
    seconds(0.5);
    EXPECT_EQ(effects_in(world), 0);

    // Put back, so that the second half fails for want of the timer alone.
    wm->foreground = foreground;
    emitter->get_node("Timer")->free();
    emitter->activate(true);
    seconds(0.5);
    EXPECT_EQ(effects_in(world), 0);
}

// The story bus starts and stops the airship's explosions; about one spawn in four shakes the
// camera from the emitter.
TEST_F(Emitters, AirshipExplosionsFollowTheStoryEvents) {
    // Added before the emitter, so the bus is there when the emitter is set up.
    game::add_singleton(*root, game::Effects::create());
    auto* emitter = instance<game::EffectEmitter>("actors/effects/AirshipExplosions");
    emitter->set_position({40, 30});
    game::Effects::get().trigger_event("airship_explosions_start");
    // About 100 spawns, of which some 25 should shake. The limits of 10 and 60 are wide, so the
    // test does not hang on the exact random sequence.
    seconds(30);
    game::Effects::get().trigger_event("airship_explosions_stop");
    size_t shakes = camera->shakes.size();
    ASSERT_GT(shakes, 10u);
    EXPECT_LT(shakes, 60u) << "about a quarter of the 100 spawns";
    for (const auto& args : camera->shakes) {
        ASSERT_EQ(args.size(), 3u);
        EXPECT_EQ(args[0].to_float(), 1.0);
        EXPECT_EQ(args[1].to_float(), 1.0);
        // The third argument is where the shake comes from: the emitter's own position, not that
        // of the single explosion.
        EXPECT_EQ(args[2].to_vector2(), Vector2(40, 30));
    }
    seconds(5);
    // Five more seconds without a shake show that the stop event reached the emitter.
    EXPECT_EQ(camera->shakes.size(), shakes);
}

// 2 x amount chunks, one per frame from the end of the frame of the call, each turned by
// 18 degrees more, starting one step further on the negative side.
TEST_F(Emitters, ChunkBurstSendsOneChunkPerFrameAcrossTheFan) {
    auto* emitter = instance<game::ChunkEmitter>("actors/effects/ChunkEmitter");
    emitter->set_position({200, 100});
    emitter->color = engine::Color(0.1f, 0.9f, 0.2f, 1);
    // With an amount of 3 this makes 6 chunks around angle 0, starting at -3 x 18 = -54 degrees
    // and ending at 2 x 18 = 36.
    emitter->burst(3, Vector2(1, 0));
    EXPECT_TRUE(chunks_in(foreground).empty()) << "nothing before the end of the frame";
    std::vector<double> angles;
    for (int frame = 1; frame <= 8; ++frame) {
        frames(1);
        auto chunks = chunks_in(foreground);
        // Frames 7 and 8 must add nothing, which shows that the burst ends by itself.
        EXPECT_EQ(int(chunks.size()), std::min(frame, 6)) << "frame " << frame;
        // While the count equals the frame number, a chunk has just been added and is the last
        // one. Later frames are skipped, so no angle is noted twice.
        if (int(chunks.size()) == frame) {
            game::Chunk* newest = chunks.back();
            angles.push_back(std::round(engine::math::rad2deg(newest->direction.angle())));
            EXPECT_EQ(newest->get_modulate(), emitter->color);
            // Read in the frame of the spawn: below a speed of 400 a chunk moves less than 400 /
            // 60 = 6.7 units in a tick.
            EXPECT_LT(newest->get_global_position().distance_to({200, 100}), 10.0);
        }
    }
    EXPECT_EQ(angles, (std::vector<double>{-54, -36, -18, 0, 18, 36}));
}

TEST_F(Emitters, ChunkEmitterAmountAndWhenItStaysQuiet) {
    struct Case {
        const char* os;
        bool world;
        bool state;
        bool spawns;
    };
    // The first row spawns; each of the others changes one thing: the system name, the world or
    // the state.
    const Case cases[] = {
        {"X11", true, true, true}, {"NX", true, true, false}, {"X11", false, true, false}, {"X11", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.os) + (c.world ? " world" : " no world") + (c.state ? " on" : " off"));
        engine::os::set_os_name(c.os);
        wm->foreground = c.world ? engine::Handle<engine::Node>(foreground) : engine::Handle<engine::Node>();
        auto* emitter = instance<game::ChunkEmitter>("actors/effects/ChunkEmitter");
        std::set<size_t> totals;
        // Many rounds, because the amount is random and both ends of its range have to turn up.
        for (int i = 0; i < 30; ++i) {
            emitter->activate(c.state, Vector2(0, -1));
            // Enough for the largest burst: 16 chunks at one per frame, and a frame to spare.
            frames(17);
            totals.insert(chunks_in(foreground).size());
            // Removed at once, so the next round counts from zero. The loop runs over a list of
            // its own, not over the children that are being changed.
            for (auto* chunk : chunks_in(foreground)) chunk->free();
        }
        if (c.spawns) {
            // Amounts from 3 to 8, sent out twice over, give 6 to 16 chunks, and the totals are
            // even.
            EXPECT_EQ(*totals.begin(), 6u);
            EXPECT_EQ(*totals.rbegin(), 16u);
            for (size_t t : totals) EXPECT_EQ(t % 2, 0u);
        } else {
            EXPECT_EQ(totals, std::set<size_t>{0});
        }
        emitter->free();
    }
}

// A chunk spins, bounces off a wall (the component along the normal reversed) and frees
// itself when its dissolve timer runs out.
TEST_F(Emitters, ChunkBouncesAndDissolves) {
    auto* wall = foreground->add_new<engine::StaticBody2D>("Wall");
    wall->set_collision_layer(4);
    auto* shape = wall->add_new<engine::CollisionShape2D>("Shape");
    auto rect = std::make_shared<engine::RectangleShape2D>();
    rect->set_extents({5, 100});
    shape->set_shape(rect);
    // Half-width 5 around x = 20 puts the near face at x = 15. Even the slowest chunk covers 100 x
    // 0.707 / 3 = 23 units along x in 20 frames, enough to reach it.
    wall->set_position({20, 0});

    auto packed = engine::PackedScene::load("actors/effects/Chunk");
    auto chunk_node = packed->instance_as<game::Chunk>();
    // Given before the chunk enters the tree, so that it starts out diagonally towards the wall.
    chunk_node->direction = Vector2(1, 1).normalized();
    game::Chunk* chunk = foreground->add_child(std::move(chunk_node));
    engine::Handle<game::Chunk> h(chunk);
    EXPECT_GE(chunk->speed, 100);
    EXPECT_LT(chunk->speed, 400);
    double rotation = chunk->get_rotation();
    frames(20);
    ASSERT_TRUE(h.is_valid());
    // A constant spin of 30 radians per second makes 10 radians in 20 ticks, and the bounce does
    // not disturb it.
    EXPECT_NEAR(chunk->get_rotation() - rotation, 30.0 * 20 / 60, 1e-6);
    EXPECT_LT(chunk->direction.x, 0) << "bounced off the wall";
    // The wall's normal lies along x, so the y part of the unit vector stays at 0.707.
    EXPECT_NEAR(chunk->direction.y, std::sqrt(0.5), 1e-6);
    auto* timer = chunk->get_node_as<engine::Timer>(game::Chunk::DISSOLVE_TIMER);
    // A full wait time counted from now is certainly past the end, as the timer has already run
    // for some frames. From here on only the handle may be asked, since `chunk` dangles.
    seconds(timer->get_wait_time() + 0.1);
    EXPECT_FALSE(h.is_valid());
}

// Follows one quake through all it does: a random push direction, a shockwave, a camera shake, the
// push on a player in range, and the order to drop what is held.
TEST_F(Emitters, EarthquakeShakesPushesAndMakesThePlayerDrop) {
    auto* quake = instance<game::Earthquake>("actors/effects/Earthquake");
    quake->set_position({100, 100});
    auto* player = foreground->add_new<FakePlayer>("Player");
    player->set_collision_layer(32);
    auto* pshape = player->add_new<engine::CollisionShape2D>("Shape");
    auto box = std::make_shared<engine::RectangleShape2D>();
    box->set_extents({4, 4});
    pshape->set_shape(box);
    // The name has to be "GrabControl", under which `FakePlayer` looks for it.
    auto* grabber = player->add_new<FakeGrabber>("GrabControl");
    auto* stone = world->add_new<engine::Node>("Stone");
    grabber->grabbed_object = stone;
    // 20 units to the right of the quake, which decides the direction of the drop checked below.
    player->set_position({120, 100});
    wm->player = player;
    // Gives the physics time to notice that the player is inside the quake's area.
    frames(2);

    EXPECT_FALSE(quake->is_physics_processing()) << "the push is off until the scene turns it on";
    std::set<std::string> directions;
    // Each activation draws a new direction of length 1. Three different texts in the set show
    // that it is not fixed, and the seed makes the draw repeatable.
    for (int i = 0; i < 3; ++i) {
        quake->activate(true);
        EXPECT_NEAR(quake->push_direction.length(), 1.0, 1e-9);
        directions.insert(str(quake->push_direction));
    }
    EXPECT_EQ(directions.size(), 3u);
    // A child effect of the scene that the quake starts along with itself.
    auto* shockwave = quake->get_node_as<EFFECT>("Shockwave");
    EXPECT_EQ(shockwave->get_anim()->get_current_animation(), EFFECT::ANIM_ACTIVATE);
    // One shake per activation, with the quake's position as the third argument.
    ASSERT_EQ(camera->shakes.size(), 3u);
    EXPECT_EQ(camera->shakes[0], (engine::VariantList{0.5, 0.5, Vector2(100, 100), Vector2(0, 1)}));

    Vector2 before = player->get_position();
    frames(10);
    Vector2 moved = player->get_position() - before;
    // The animation's first key switches the push on during the first frame, after its tick.
    EXPECT_NEAR(moved.length(), game::Earthquake::SPEED * 9 / 60, 1.1);
    // A dot product of 1 between unit vectors means that the player moved exactly along the last
    // direction drawn.
    EXPECT_NEAR(moved.normalized().dot(quake->push_direction), 1.0, 1e-3);
    ASSERT_EQ(grabber->drops.size(), 1u) << "dropped once, then the hand is empty";
    // The stone is dropped away from the quake: the player stands at (120, 100) and the quake at
    // (100, 100), which gives about (1, 0). The tolerance allows for the push that may already
    // have moved the player.
    EXPECT_NEAR(grabber->drops[0].x, 1.0, 0.1);

    quake->activate(false);
    EXPECT_EQ(camera->shakes.size(), 3u);
}

// Separates what is copied at set-up (texture and frame grid, to the hidden template) from what is
// copied at each activation (frame, flip, offset and position).
TEST_F(Emitters, ShadowTrailLeavesAnAfterimageOfTheSprite) {
    auto* carrier = world->add_new<engine::Node2D>("Carrier");
    carrier->set_position({50, 60});
    auto* sprite = carrier->add_new<engine::Sprite>("Sprite");
    sprite->set_texture(engine::Texture::create_from_image(engine::Image(64, 32, engine::Color(1, 1, 1, 1))));
    sprite->set_hframes(4);
    sprite->set_vframes(2);
    // In a grid of 4 x 2, frame 5 is the second cell of the second row, so it is valid only if
    // both frame counts are copied.
    sprite->set_frame(5);
    sprite->set_flip_h(true);
    sprite->set_offset({0, -8});
    sprite->set_position({3, 4});

    auto packed = engine::PackedScene::load("actors/effects/ShadowTrail");
    auto node = packed->instance_as<game::ShadowTrail>();
    node->color = engine::Color(0.5f, 0.2f, 1, 1);
    auto* trail = carrier->add_child(std::move(node));
    ASSERT_EQ(trail->get_parent_sprite(), sprite);
    auto* tmpl = trail->get_node_as<engine::Sprite>("Afterimage");
    EXPECT_EQ(tmpl->get_texture(), sprite->get_texture());
    EXPECT_EQ(tmpl->get_hframes(), 4);
    EXPECT_EQ(tmpl->get_vframes(), 2);
    // The template is invisible through the alpha of its modulate, while the tint sits in
    // self-modulate, so one can be animated without losing the other.
    EXPECT_EQ(tmpl->get_modulate().a, 0.0f);
    EXPECT_EQ(tmpl->get_self_modulate(), engine::Color(0.5f, 0.2f, 1, 1));

    trail->activate(true);
    engine::Sprite* copy = trail->get_last_afterimage();
    ASSERT_NE(copy, nullptr);
    // A child of the carrier's parent, so the image stays where it was left when the carrier moves
    // on.
    EXPECT_EQ(copy->get_parent(), world);
    EXPECT_EQ(copy->get_frame(), 5);
    EXPECT_TRUE(copy->is_flipped_h());
    EXPECT_EQ(copy->get_offset(), Vector2(0, -8));
    EXPECT_TRUE(copy->is_draw_behind_parent_enabled());
    // The carrier's (50, 60) plus the sprite's own (3, 4).
    EXPECT_EQ(copy->get_global_position(), Vector2(53, 64));
    auto* anim = copy->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    EXPECT_EQ(anim->get_current_animation(), "die");
    engine::Handle<engine::Node> h(copy);
    trail->activate(false);
    // Stopping leaves no further image; the last one is still the same node.
    EXPECT_EQ(trail->get_last_afterimage(), copy);
    seconds(1);
    EXPECT_FALSE(h.is_valid()) << "the afterimage's animation removes it";

    // Without a known sprite, nothing is left behind.
    auto lost = packed->instance_as<game::ShadowTrail>();
    // Set before the node enters the tree, where the path is resolved.
    lost->parent_sprite_path = "../Nothing";
    engine::log::Capture log;
    auto* lost_trail = carrier->add_child(std::move(lost));
    // Counted after the trail was added, so any difference comes from the activation.
    int children = world->get_child_count();
    lost_trail->activate(true);
    EXPECT_EQ(world->get_child_count(), children);
}

// Puts a trail below an owner that the tests move by hand. The line is fetched after the trail was
// added, because it does not exist before.
class TrailTest : public EffectFixture {
protected:
    void SetUp() override {
        owner = world->add_new<engine::Node2D>("Owner");
        auto packed = engine::PackedScene::load("actors/effects/Trail");
        trail = owner->add_child(packed->instance_as<game::Trail>());
        line = trail->get_line();
        ASSERT_NE(line, nullptr);
    }
    // The newest-to-oldest span of the line.
    double span() const {
        int n = line->get_point_count();
        return n < 2 ? 0 : line->get_point_position(0).distance_to(line->get_point_position(n - 1));
    }
    engine::Node2D* owner = nullptr;
    game::Trail* trail = nullptr;
    engine::Line2D* line = nullptr;
};

// An owner moving in a straight line keeps only the newest stretch, at most trail_length long,
// or just its last two points when one frame's step is longer than that.
TEST_F(TrailTest, KeepsOnlyTheNewestStretch) {
    struct Case {
        double step;
        int points_after;
        double max_span;
    };
    // With a limit of 30, steps of 5 leave 6 gaps and so 7 points, and steps of 2 leave 15 gaps
    // and 16 points. A step of 50 is longer than the limit but keeps two points. Standing still
    // adds a point per frame with no length, so none of the 60 is cut.
    const Case cases[] = {{5, 7, 30}, {2, 16, 30}, {50, 2, 50}, {0, 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        owner->set_position({10, 20});
        trail->activate(true);
        EXPECT_EQ(trail->start_pos, Vector2(10, 20));
        // A path of 300 units, ten times the limit, so the cutting has long settled. Step 0 would
        // divide by zero and gets 60 frames instead.
        int steps = c.step > 0 ? int(300 / c.step) : 60;
        for (int i = 0; i < steps; ++i) {
            owner->set_position(owner->get_position() + Vector2(c.step, 0));
            frames(1);
            // Checked after each frame, so the line may not grow too long even for a moment.
            EXPECT_LE(span(), c.max_span + 1e-9);
        }
        EXPECT_EQ(line->get_point_count(), c.points_after);
        EXPECT_EQ(line->get_position(), Vector2(10, 20)) << "the line stays where the trail began";
        // The last point is the newest, and points are relative to the place where the trail
        // began.
        EXPECT_EQ(line->get_point_position(line->get_point_count() - 1), owner->get_position() - Vector2(10, 20));
        trail->activate(false);
        // The line loses one point per frame, so 80 frames empty even the 60 points of the last
        // case. The next case then begins a new trail with its own start.
        frames(80);
        EXPECT_EQ(line->get_point_count(), 0);
    }
}

TEST_F(TrailTest, StoppingDropsTheOldestPointEachFrameThenIdles) {
    trail->activate(true);
    for (int i = 0; i < 5; ++i) {
        owner->set_position(owner->get_position() + Vector2(4, 0));
        frames(1);
    }
    std::vector<Vector2> points = line->get_points();
    // Five moves of 4 span 16 units, below the limit of 30, so no point has been cut yet.
    ASSERT_EQ(points.size(), 5u);
    trail->activate(false);
    EXPECT_FALSE(trail->is_active);
    // After i frames the i oldest points are gone and the rest are unchanged; the fifth comparison
    // is with an empty list.
    for (size_t i = 1; i <= 5; ++i) {
        frames(1);
        std::vector<Vector2> expected(points.begin() + long(i), points.end());
        EXPECT_EQ(line->get_points(), expected);
    }
    // Once the line is empty the trail turns its own processing off.
    EXPECT_FALSE(trail->is_processing());

    // Restarting while points remain goes on from the old start.
    trail->activate(true);
    // Moved away from where the trail just began, so that a new start would give another
    // `start_pos` and be noticed.
    owner->set_position({100, 0});
    frames(1);
    Vector2 start = trail->start_pos;
    trail->activate(false);
    // No frame passes between stop and restart, so a point is still there and the old start has to
    // stay.
    trail->activate(true);
    EXPECT_EQ(trail->start_pos, start);
}

TEST_F(TrailTest, StartsOnlyInsideTheTree) {
    auto packed = engine::PackedScene::load("actors/effects/Trail");
    auto loose = packed->instance_as<game::Trail>();
    // Outside the tree the flag alone changes, as there is no line to draw on yet.
    loose->activate(true);
    EXPECT_TRUE(loose->is_active);
    EXPECT_EQ(loose->get_line(), nullptr);
    auto* added = owner->add_child(std::move(loose));
    frames(3);
    EXPECT_EQ(added->get_line()->get_point_count(), 0) << "set-up stopped it; nothing is drawn";
    added->activate(true);
    frames(3);
    // After the set-up an ordinary activation works, with one point per frame even though the
    // owner stands still.
    EXPECT_EQ(added->get_line()->get_point_count(), 3);
}

TEST_F(TrailTest, ColourGradientFadesToTheOldEnd) {
    auto loose = engine::PackedScene::load("actors/effects/Trail")->instance_as<game::Trail>();
    loose->set_trail_color(engine::Color(1, 0, 0, 1));
    // The colour is dropped and not remembered for later, so it has to be set again once the trail
    // is in the tree.
    EXPECT_EQ(loose->trail_color, engine::Color(1, 1, 1, 1)) << "no line yet: ignored";

    trail->set_trail_color(engine::Color(0.2f, 0.4f, 0.6f, 1));
    auto g = line->get_gradient();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->get_point_count(), 2);
    EXPECT_EQ(g->get_offset(0), 0.0f);
    // Offset 0 belongs to point 0, the oldest. Both ends have the same red, green and blue, so
    // only the alpha changes along the line.
    EXPECT_EQ(g->get_color(0), engine::Color(0.2f, 0.4f, 0.6f, 0));
    EXPECT_EQ(g->get_offset(1), 1.0f);
    EXPECT_EQ(g->get_color(1), engine::Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_DOUBLE_EQ(line->get_width(), 10.0);
}

}  // namespace
