/*
 * Tests the things that stand in the player's way: mirrors, titans, wind and crates. Each test
 * starts the world with begin(), places real object scenes near her and compares positions or
 * state before and after some frames. Helpers build plain walls and light shots, so that a hit or
 * a blocked move can be set up to the pixel. Most expected distances are measured from a position
 * read after placing, so that reading must come before the push.
 */
#include "engine/core/project_settings.hpp"
#include "engine/core/rng.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "game/actors/effects/FlatColor.hpp"
#include "game/actors/objects/Box.hpp"
#include "game/actors/objects/MirrorBlocker.hpp"
#include "game/actors/objects/Titan.hpp"
#include "game/actors/objects/Wind.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/scenes/WorldNames.hpp"
#include "tests/game/objects_mechanisms/mechanisms_fixture.hpp"

using engine::Vector2;

namespace {

// A light shot as the titan sees it: a node with a flight direction.
class TestShot : public engine::Node2D {
    VCLASS(TestShot, engine::Node2D)
public:
    // Exposes the direction by name, so it can be read without knowing this class.
    static void bind(engine::ClassBuilder<TestShot>& b) { b.field("direction", &TestShot::direction); }
    Vector2 direction;
};
VREGISTER(TestShot)

class Obstacles : public MechanismsFixture {
protected:
    Obstacles() { TestShot::static_class_info(); }
    // Far from her, where nothing else stands.
    Vector2 spot() const { return vessa->get_global_position() + Vector2(0, -90); }
    // Builds a solid body on collision layer 1. The extents are half sizes, so {5, 30} gives a
    // wall 10 px wide and 60 px high.
    void wall(Vector2 center, Vector2 extents) {
        auto body = std::make_unique<engine::StaticBody2D>();
        body->set_collision_layer(1);
        auto s = std::make_unique<engine::CollisionShape2D>();
        auto r = std::make_shared<engine::RectangleShape2D>();
        r->set_extents(extents);
        s->set_shape(r);
        body->add_child(std::move(s));
        auto* b = game::WorldManager::get().get_foreground()->add_child(std::move(body));
        b->set_global_position(center);
    }
    TestShot* shot(Vector2 at, Vector2 direction) {
        auto s = std::make_unique<TestShot>();
        // Set before the shot enters the tree, so it never stands there without a direction.
        s->direction = direction;
        TestShot* raw = game::WorldManager::get().get_foreground()->add_child(std::move(s));
        raw->set_global_position(at);
        return raw;
    }
};

TEST_F(Obstacles, AMirrorBreaksWhenItsHealthIsSpent) {
    begin();
    auto* mirror = place<game::MirrorBlocker>("actors/objects/MirrorBlocker", spot());
    auto* flash = mirror->get_node_as<game::FlatColor>("FlatColor");
    ASSERT_TRUE(flash && flash->get_target());
    // The flash must not be on yet, or the check after the harmless hit would prove nothing.
    ASSERT_NE(flash->get_target()->get_material(), flash->get_flash_material());
    mirror->get_hurt(0);
    EXPECT_EQ(mirror->health, 5);
    EXPECT_EQ(flash->get_target()->get_material(), flash->get_flash_material()) << "a harmless hit still blinks";
    EXPECT_EQ(mirror->get_collision_layer(), 1u);
    // Leaves 3 of the 5 health points, so the mirror still blocks; the next hit takes exactly
    // those 3.
    mirror->get_hurt(2);
    EXPECT_EQ(mirror->get_collision_layer(), 1u);
    mirror->get_hurt(3);
    EXPECT_EQ(mirror->get_collision_layer(), 0u) << "shattered: it blocks nothing";
    EXPECT_FALSE(mirror->get_node_as<game::Hurtbox>("Hurtbox")->is_active);
    step_frames(3);
}

TEST_F(Obstacles, ATitanHopsAlongTheShotsAxisOnlyWhenHitSquarely) {
    begin();
    // The quoted figures are the shot's main axis multiplied (dot product) with the unit vector
    // from the shot to the centre. From {-30, -30} that vector is (0.71, 0.71), and against
    // straight down it gives 0.71. From {-30, 90} it is (0.32, -0.95), and against (1, 0) it gives
    // 0.32. From behind the result is -1. The limit for a hop therefore lies somewhere between
    // 0.32 and 0.71.
    struct Case {
        Vector2 from;  // the shot's place relative to the titan's centre
        Vector2 direction;
        Vector2 moved_sign;  // the hop's direction, zero for none
    } cases[] = {
        {{0, -30}, {0.6, 0.8}, {0, 1}},    // from above, mostly downwards: straight down
        {{-30, 0}, {1, 0}, {1, 0}},        // from the left
        {{-30, -30}, {0.6, 0.8}, {0, 1}},  // down against the way to it: 0.71, square enough
        {{30, 0}, {1, 0}, {0, 0}},         // from behind: flying away from it
        {{-30, 90}, {1, 0}, {0, 0}},       // glancing: 0.32
    };
    for (const Case& c : cases) {
        auto* titan = place<game::Titan>("actors/objects/Titan", spot());
        // Shots are aimed relative to the collision shape's centre, which need not be the titan's
        // own origin.
        const Vector2 centre = titan->get_node_as<engine::Node2D>("Collision")->get_global_position();
        const Vector2 start = titan->get_global_position();
        titan->wake_up(shot(centre + c.from, c.direction));
        step_frames(120);  // the push has died out by then
        const Vector2 moved = titan->get_global_position() - start;
        if (c.moved_sign == Vector2()) {
            EXPECT_EQ(moved, Vector2()) << c.from.x << "," << c.from.y;
        } else {
            // The dot product measures the way along the expected axis, and the cross product any
            // drift to the side, which must be zero even for the slanted shots.
            EXPECT_NEAR(moved.dot(c.moved_sign), 16.7, 0.1) << c.from.x << "," << c.from.y;
            EXPECT_NEAR(moved.cross(c.moved_sign), 0, 1e-9);
        }
        EXPECT_FALSE(titan->is_physics_processing());
        // Each case starts with a new titan on the same spot, so the old one must be gone first.
        titan->free();
    }
}

TEST_F(Obstacles, ATitanAgainstAWallDoesNotMoveIntoIt) {
    begin();
    auto* titan = place<game::Titan>("actors/objects/Titan", spot());
    const Vector2 centre = titan->get_node_as<engine::Node2D>("Collision")->get_global_position();
    // The wall's centre lies 26 px to the right and its half width is 5, so its near face is at 21
    // px.
    wall(centre + Vector2(21 + 5, 0), {5, 30});  // touching its right side
    step_frames(1);
    const Vector2 start = titan->get_global_position();
    titan->wake_up(shot(centre + Vector2(-30, 0), {1, 0}));
    step_frames(30);
    // Up to about a pixel is allowed for the contact itself; a free hop would be 16.7 px.
    EXPECT_LT(titan->get_global_position().x - start.x, 1.01);
    titan->wake_up(shot(centre + Vector2(30, 0), {-1, 0}));
    step_frames(30);
    // Measured from the first start, so the tolerance also has to cover the pixel the titan may
    // have moved towards the wall.
    EXPECT_NEAR(titan->get_global_position().x - start.x, -16.7, 1.1) << "pushed away from the wall it hops";
}

TEST_F(Obstacles, ATitanStirsWhileHerLightShinesInItsAreaAndSleepsWhenItGoesOut) {
    begin();
    auto* titan = place<game::Titan>("actors/objects/Titan", vessa->get_global_position() + Vector2(0, 40));
    game::LightControl* light = vessa->Banshee();
    ASSERT_NE(light, nullptr);
    // Gives the titan's area time to notice that she is inside it.
    step_frames(2);
    titan->activate_light();
    EXPECT_FALSE(titan->is_shaking) << "no light, no stirring";
    light->is_active = true;
    // The state is worked out anew in this call, so the test repeats it after every change of the
    // light or of her place.
    titan->activate_light();
    EXPECT_TRUE(titan->is_shaking);
    light->is_active = false;
    titan->activate_light();
    EXPECT_FALSE(titan->is_shaking);
    // Her light shines outside its area: nothing.
    light->is_active = true;
    // The titan was 40 px below her and is now 160 px away, with the light still on.
    vessa->set_global_position(vessa->get_global_position() + Vector2(0, -120));
    step_frames(2);
    titan->activate_light();
    EXPECT_FALSE(titan->is_shaking);
    light->is_active = false;
}

TEST_F(Obstacles, AWindCastsItsRaysAcrossItsWidthAndGustsEverySixthTimeout) {
    begin();
    // A fixed seed makes the random strengths the same in every run.
    engine::rng::get(game::Wind::RNG_PURPOSE).seed(7);
    auto* wind = place<game::Wind>("actors/objects/Wind", spot());
    EXPECT_EQ(wind->rays, (std::vector<int>{0, 10, -10}));
    EXPECT_EQ(wind->wind_direction, Vector2(1, 0));
    EXPECT_EQ(wind->emitter_direction, Vector2(0, -1));
    EXPECT_TRUE(wind->is_physics_processing());
    // The offset takes the eleven values 0 to 10, so eleven steps bring it back to where it began.
    for (int i = 0; i < 11; ++i) step_frames(1);
    EXPECT_EQ(wind->ray_offset, 0) << "0 to 10 and round again";
    // Five timeouts give a strength between 100 and 300, the sixth gives 400. The second round
    // shows that the count starts over after a gust.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5; ++i) {
            wind->_on_StrengthTimer_timeout();
            EXPECT_GE(wind->push_strength, 100);
            EXPECT_LE(wind->push_strength, 300);
        }
        wind->_on_StrengthTimer_timeout();
        EXPECT_EQ(wind->push_strength, 400);
    }
    wind->activate_wind(false);
    EXPECT_FALSE(wind->is_physics_processing());

    // The automatic walkthrough has no wind at all.
    engine::ProjectSettings::set_setting(game::world_names::AUTOTEST_ACTIVE, true);
    // This wind removes itself, so only a handle is kept and its raw pointer is never used.
    engine::Handle<engine::Node> gone(place<game::Wind>("actors/objects/Wind", spot()));
    step_frames(1);
    EXPECT_FALSE(gone.is_valid());
    // The setting outlives the placed objects, so it has to be taken back or winds placed later
    // would vanish too.
    engine::ProjectSettings::clear_setting(game::world_names::AUTOTEST_ACTIVE);
}

TEST_F(Obstacles, TheWindBlowsACrateAlongAndNotWhenOff) {
    begin();
    auto* wind = place<game::Wind>("actors/objects/Wind", spot());
    // The crate stands 40 px along the wind's direction, which is (1, 0), so only its x may
    // change.
    auto* crate = place<game::Box>("actors/objects/Box", spot() + Vector2(40, 0));
    step_frames(1);
    const Vector2 start = crate->get_global_position();
    step_frames(10);
    EXPECT_GT(crate->get_global_position().x, start.x + 5);
    EXPECT_NEAR(crate->get_global_position().y, start.y, 1e-6);
    wind->activate_wind(false);
    // Read after switching off, so the distance already blown does not count.
    const Vector2 stopped = crate->get_global_position();
    step_frames(10);
    EXPECT_EQ(crate->get_global_position(), stopped);
}

TEST_F(Obstacles, APushMovesACrateAlongItsLargerAxisAndPassesOnlyStraightAhead) {
    begin();
    auto* crate = place<game::Box>("actors/objects/Box", spot());
    step_frames(1);
    // Only the larger part of the push survives: 10 beats 4, so the y part is dropped, and the
    // result keeps the sign of its axis.
    EXPECT_EQ(crate->push_motion({10, 4}), Vector2(5, 0));
    EXPECT_EQ(crate->push_motion({4, -10}), Vector2(0, -5));
    const Vector2 start = crate->get_global_position();
    // get_pushed takes a speed per second: 600 / 60 is 10 px for the tick, which push_motion turns
    // into 5.
    crate->get_pushed({10 * 60, 4 * 60});  // one physics step of (5, 0) px/tick x 60
    EXPECT_NEAR(crate->get_global_position().x - start.x, 5, 1e-6);
    EXPECT_NEAR(crate->get_global_position().y, start.y, 1e-6);

    // Two crates in a row: the one ahead moves; one off to the side does not.
    auto* ahead = place<game::Box>("actors/objects/Box", crate->get_global_position() + Vector2(28.5, 0));
    auto* beside = place<game::Box>("actors/objects/Box", crate->get_global_position() + Vector2(10, 16.5));
    step_frames(1);
    const Vector2 ahead_start = ahead->get_global_position(), beside_start = beside->get_global_position();
    for (int i = 0; i < 10; ++i) crate->get_pushed({120, 0});
    EXPECT_GT(ahead->get_global_position().x, ahead_start.x);
    EXPECT_EQ(beside->get_global_position(), beside_start);
    // With this switched off the same push that moved the row has no effect.
    crate->can_get_pushed = false;
    const Vector2 locked = crate->get_global_position();
    crate->get_pushed({120, 0});
    EXPECT_EQ(crate->get_global_position(), locked);
}

TEST_F(Obstacles, WalkingIntoACrateSlidesIt) {
    begin();
    auto* crate = place<game::Box>("actors/objects/Box", vessa->get_global_position() + Vector2(24, 6));
    step_frames(2);
    const Vector2 start = crate->get_global_position();
    // Here the push comes from her own walking through the input map, not from a direct call to
    // the crate.
    hold("ui_right", 60);
    step_frames(2);
    EXPECT_GT(crate->get_global_position().x, start.x + 10) << "she pushes it ahead of her";
    EXPECT_NEAR(crate->get_global_position().y, start.y, 1e-6);
}

}  // namespace
