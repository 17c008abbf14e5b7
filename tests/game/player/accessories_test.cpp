/*
 * Drives the player's aiming guide, light shot and climb area inside a small room and checks what
 * they leave behind after a counted number of ticks. A test puts its nodes into the fixture's
 * room, steps the frames and reads public members back through raw pointers, which stay good while
 * the tree holds the nodes. Where a step may free a node, a handle is kept and asked whether the
 * node is still there. Settings in the shared Config are written before the aim or shot that reads
 * them. Lengths are in pixels, y grows downward and 60 ticks make a second.
 */
#include <cmath>

#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/npcs/NPC.hpp"
#include "game/actors/player/BansheeProjectile.hpp"
#include "game/actors/player/ClimbArea.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/player/Pointer.hpp"
#include "game/actors/utils/AimPointer.hpp"
#include "game/actors/utils/Hitbox.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/global/Config.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace {

using engine::Vector2;
using game::AimPointer;

class Accessories : public PlayerFixture {
protected:
    // A guide under a carried object at `at`.
    AimPointer* guide(Vector2 at, const char* style = "line") {
        TestThrowable* holder = add_throwable(at);
        auto node = engine::PackedScene::load("actors/utils/AimPointer")->instance();
        auto* g = dynamic_cast<AimPointer*>(node.get());
        // The style is set while the node is still outside the tree, so the guide has it from its
        // first moment there. The raw pointer stays usable after the move because the holder then
        // owns the node.
        g->style = style;
        holder->add_child(std::move(node));
        return g;
    }
    void aim_for(AimPointer* g, Vector2 d, int ticks) {
        // Aim and tick go in pairs, and a pair adds at most 200 / 60 = 3.33 px to the line. Sixty
        // pairs could give 200 px, more than the full length of 150.
        for (int i = 0; i < ticks; ++i) {
            g->aim(d);
            step_frames(1);
        }
    }
    TestSleeper* sleeper(Vector2 at) {
        auto* s = room()->add_new<TestSleeper>("Sleeper");
        s->set_position(at);
        // Bit 7 is the characters' layer, where the assist rays and the light shot find this body.
        // Extents are half sizes, so the target is 8 by 8 px.
        s->set_collision_layer(1u << 7);
        auto shape = std::make_unique<engine::CollisionShape2D>();
        auto rect = std::make_shared<engine::RectangleShape2D>();
        rect->set_extents({4, 4});
        shape->set_shape(rect);
        s->add_child(std::move(shape));
        return s;
    }
};

TEST_F(Accessories, TheLineGrowsToItsLengthStopsAtWallsAndRegrows) {
    AimPointer* g = guide({100, 104});
    step_frames(1);
    aim_for(g, {1, 0}, 60);
    EXPECT_GE(g->current_length, 150);
    // Dots stand 5 px apart and begin at the guide itself, so 150 px hold 30 of them and the last
    // is at 29 x 5 = 145. Cut to 40 px by the wall, the line keeps 40 / 5 = 8.
    ASSERT_EQ(g->points.size(), 30u);
    EXPECT_EQ(g->points.back().position, Vector2(145, 0));
    add_box({144, 100}, {4, 40}, 0);  // its face 40 px ahead of the guide
    step_frames(2);
    aim_for(g, {1, 0}, 1);
    // Shrinking is immediate, unlike growing: a single aim takes the line from its full length
    // back to the wall's face.
    EXPECT_NEAR(g->current_length, 40, 1e-6);
    EXPECT_EQ(g->points.size(), 8u);
    EXPECT_NEAR(g->get_node_as<engine::Node2D>("ArrowTip")->get_position().x, 40, 1e-6);
    for (engine::Node* n : room()->get_children_list())
        if (dynamic_cast<engine::StaticBody2D*>(n)) n->free();
    step_frames(2);
    aim_for(g, {1, 0}, 1);
    // One tick adds 3.33 px to the 40, giving 43.33. Taking the wall away does not bring back the
    // former 150 at once.
    EXPECT_NEAR(g->current_length, 40 + 200.0 / 60, 1e-6) << "grows again from where it stopped";
    const double kept = g->current_length;
    g->activate(false);
    g->activate(true);
    EXPECT_EQ(g->current_length, kept) << "a second aim starts at the kept length";
    // Alpha rises by 0.2 a dot and stays at 1 from index 5 on, so the line fades in over its first
    // 25 px.
    const double alphas[] = {0, 0.2, 0.4, 0.6, 0.8, 1, 1};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(AimPointer::dot_color(i).a, alphas[i], 1e-6);
}

TEST_F(Accessories, TheGuideIsHiddenUntilActivatedAndAgainAfterItsFadeOut) {
    AimPointer* g = guide({100, 104});
    step_frames(1);
    EXPECT_FALSE(g->is_visible()) << "a throwable lying about shows no guide";
    g->activate(true);
    step_frames(1);
    EXPECT_TRUE(g->is_visible());
    step_frames(15);
    EXPECT_NEAR(g->get_modulate().a, 1, 1e-6);
    g->activate(false);
    // Switching off plays a fade, so the guide outlives the call: it is still shown after 6 ticks
    // (0.1 s) and hidden with alpha 0 after 16 (0.27 s).
    step_frames(6);
    EXPECT_TRUE(g->is_visible()) << "seen while it fades";
    step_frames(10);
    EXPECT_FALSE(g->is_visible());
    EXPECT_NEAR(g->get_modulate().a, 0, 1e-6);
    g->activate(false);
    EXPECT_FALSE(g->get_node_as<engine::AnimationPlayer>("AnimationPlayer")->is_playing()) << "nothing to fade";
}

TEST_F(Accessories, TheAssistTestsTheCentreThenTheLeftThenTheRightRay) {
    AimPointer* g = guide({100, 104});
    step_frames(1);
    // Only the +36 degree ray reaches this one.
    TestSleeper* right = sleeper(Vector2(100, 100) + Vector2(200, 0).rotated(M_PI / 5));
    step_frames(2);
    game::Config::get().set_setting("accessibility", "aim_assist", true);
    Vector2 d = g->aim({1, 0});
    // What is compared is the angle between the result and the line from the guide to the target's
    // position, so the length of the result plays no part.
    EXPECT_NEAR(d.angle_to((right->get_global_position() - g->get_global_position()).normalized()), 0, 1e-6);
    // Now both side rays have a target, mirrored above and below the aim, and the answer reveals
    // the order in which they are tried.
    TestSleeper* left = sleeper(Vector2(100, 100) + Vector2(200, 0).rotated(-M_PI / 5));
    step_frames(2);
    d = g->aim({1, 0});
    EXPECT_NEAR(d.angle_to((left->get_global_position() - g->get_global_position()).normalized()), 0, 1e-6)
        << "the -36 degree ray is tested first";
    // Aiming up puts the rays at -90, -126 and -54 degrees, while the sleepers lie at -36 and +36,
    // so none of the three meets one.
    EXPECT_EQ(g->aim({0, -1}), Vector2(0, -1)) << "nothing hit: the vector itself";
}

TEST_F(Accessories, TheArcLaunchesAt45DegreesAndNeverStraightUp) {
    AimPointer* g = guide({100, 104}, "arc");
    step_frames(1);
    g->aim({1, 0});
    // Dot 1 lies at x = 7.5 and 7.1 px up before both are turned into whole pixels, which is why
    // the comparison below allows a difference of just over 1 px.
    ASSERT_EQ(g->points.size(), 20u);
    // A level throw at 45 degrees climbs as far as it goes in the first step.
    EXPECT_NEAR(-g->points[1].position.y, g->points[1].position.x, 1.01);
    g->aim({0, -1});
    // A throw straight up has no sideways reach to draw a parabola over, so the marker is moved 1
    // px aside and x is not 0.
    EXPECT_EQ(g->get_node_as<engine::Node2D>("Marker")->get_position().x, 1);
}

// The arc's dots for targets at 150 px in several directions, in whole pixels from the guide
// (upward negative): the parabola from the guide through the marker at the launch angle
// 90 - 45 x k degrees, k the x part of the unit vector to the marker.
TEST_F(Accessories, TheArcsDotsFollowTheThrowingParabola) {
    AimPointer* g = guide({100, 104}, "arc");
    step_frames(1);
    struct Dot {
        int index;
        Vector2 at;
    };
    // Dot i has i / 20 of the marker's x, and its height is x tan(a) - c x x, with c such that the
    // curve meets the marker. For the marker (150, 0), a is 45 degrees and c is 1 / 150: dot 4 has
    // x = 30 and height 30 - 900 / 150 = 24, so (30, -24). For (90, 120), k is 0.6 and a is 90 -
    // 27 = 63 degrees: dot 10 has x = 45 and height 88.3 - 74.2 = 14, so (45, -14).
    struct Case {
        const char* name;
        Vector2 d;
        Vector2 marker;
        Dot dots[4];
    } cases[] = {
        {"right, 45 degrees", {1, 0}, {150, 0}, {{4, {30, -24}}, {8, {60, -36}}, {12, {90, -36}}, {16, {120, -24}}}},
        {"left, 135 degrees",
         {-1, 0},
         {-150, 0},
         {{4, {-30, -24}}, {8, {-60, -36}}, {12, {-90, -36}}, {16, {-120, -24}}}},
        {"up, moved 1 px aside", {0, -1}, {1, -150}, {{1, {0, -9}}, {4, {0, -37}}, {12, {1, -100}}, {18, {1, -139}}}},
        {"down and right, 63 degrees",
         {0.6, 0.8},
         {90, 120},
         {{2, {9, -15}}, {4, {18, -23}}, {10, {45, -14}}, {18, {81, 81}}}},
        {"up and right, 63 degrees",
         {0.6, -0.8},
         {90, -120},
         {{2, {9, -17}}, {4, {18, -33}}, {10, {45, -74}}, {18, {81, -113}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->aim(c.d);
        ASSERT_EQ(g->points.size(), 20u);
        EXPECT_EQ(g->get_node_as<engine::Node2D>("Marker")->get_position(), c.marker);
        // Dot 0 is the guide itself. The last, dot 19, stops a twentieth short of the marker,
        // which is a node of its own.
        EXPECT_EQ(g->points[0].position, Vector2(0, 0));
        for (const Dot& dot : c.dots) EXPECT_EQ(g->points[size_t(dot.index)].position, dot.at) << "dot " << dot.index;
    }
}

TEST_F(Accessories, ALightShotFlipsLeftAndHurtsAndWakesItsVictimOnce) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    vessa->has_banshee = true;
    vessa->Banshee()->activate_light();
    game::Config::get().set_setting("system", "disable_mouse_aiming", true);  // the pad's facing, not the mouse
    TestSleeper* s = sleeper({60, 100});
    // Pointer and facing are both turned west, toward the sleeper 40 px away, so the test does not
    // depend on which of the two the shot reads.
    vessa->get_pointer()->set_direction({-1, 0});
    vessa->_set_direction({-1, 0});
    key("interact", true);
    key("interact", false);
    ASSERT_EQ(vessa->state, game::PLAYER::SHOOT);
    game::BansheeProjectile* shot = nullptr;
    // The shot hangs under the room and not under the player, so it is looked up there by its
    // type.
    for (engine::Node* n : room()->get_children_list())
        if (auto* p = dynamic_cast<game::BansheeProjectile*>(n)) shot = p;
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->get_node_as<engine::Sprite>("Sprite")->is_flipped_v());
    // The shot may be freed while the frames run, so the failure message reads it through the
    // handle and prints -1 if it is gone.
    engine::Handle<game::BansheeProjectile> sh(shot);
    ASSERT_TRUE(step_until([&] { return s->wake_ups > 0; }, 60))
        << (sh.get() ? sh->get_position().x : -1) << " state " << (sh.get() ? int(sh->state) : -1);
    EXPECT_EQ(s->wake_ups, 1);
}

TEST_F(Accessories, AHitOnAVictimFreedByItsHurtWakesNothing) {
    auto shot = engine::PackedScene::load("actors/player/BansheeProjectile")->instance();
    auto* p = room()->add_child(
        std::unique_ptr<game::BansheeProjectile>(dynamic_cast<game::BansheeProjectile*>(shot.release())));
    TestSleeper* victim = sleeper({0, 0});
    // The victim frees itself when hurt, as a dying breakable may.
    victim->free_on_hurt = true;
    // The handle reads empty once the victim is gone, while the raw pointer must not be used after
    // the hit. The shot still has to reach BURST, so nothing in hit may rely on the victim after
    // hurting it.
    engine::Handle<TestSleeper> h(victim);
    p->hit(victim, nullptr);
    EXPECT_FALSE(h.get());
    EXPECT_EQ(p->state, game::Projectile::BURST);
}

// A character as a shot meets it: only through its hurt box on the characters' layer.
game::NPC* character(engine::Node* room, Vector2 at, const char* group) {
    auto* npc = room->add_new<game::NPC>("Character");
    npc->set_collision_layer(0);
    npc->set_position(at);
    // A hit takes 1, so a hurt character ends at 2 and a spared one at 3.
    npc->health = npc->max_health = 3;
    if (group) npc->add_to_group(group);
    auto box = std::make_unique<game::Hurtbox>();
    box->set_name("Hurtbox");
    box->set_collision_layer(1u << 7);
    // With mask 0 the box can be found by a hit box but looks for nothing itself.
    box->set_collision_mask(0);
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto rect = std::make_shared<engine::RectangleShape2D>();
    rect->set_extents({6, 6});
    shape->set_shape(rect);
    box->add_child(std::move(shape));
    npc->add_child(std::move(box));
    return npc;
}

TEST_F(Accessories, AShotsHitBoxHurtsStrangersAndSparesItsCasterAndItsCastersFaction) {
    struct Case {
        const char* name;
        const char* victim_group;  // null: no group
        bool victim_is_caster;
        bool hurt;
    } cases[] = {
        {"a stranger", nullptr, false, true},
        {"another faction", "islands", false, true},
        {"the caster's faction", "forest", false, false},
        {"the caster itself", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not in its own faction's group, so that only the caster rule spares it.
        game::NPC* caster = character(room(), {20, 40}, nullptr);
        // The caster's faction is this string, and a victim belongs to it by being in the group of
        // that name. In the last row one node plays both parts and is moved into the line of fire.
        caster->fraction = "forest";
        game::NPC* victim = c.victim_is_caster ? caster : character(room(), {140, 100}, c.victim_group);
        if (c.victim_is_caster) caster->set_position({140, 100});
        auto node = engine::PackedScene::load("actors/player/BansheeProjectile")->instance();
        auto* shot = dynamic_cast<game::BansheeProjectile*>(node.get());
        ASSERT_NE(shot, nullptr);
        ASSERT_NE(dynamic_cast<game::Hitbox*>(shot->get_node_or_null("Hitbox")), nullptr);
        // Caster, direction and position are given before the node enters the tree, so the shot
        // has them on its first tick.
        shot->caster = caster;
        shot->direction = {1, 0};
        shot->set_position({100, 100});
        room()->add_child(std::move(node));
        // A burst shot may be gone by the time of the checks. The victim's box spans x 134 to 146,
        // and 0.4 s of flight at 220 px/s carries an unhindered shot 88 px, from 100 to 188.
        engine::Handle<game::BansheeProjectile> h(shot);
        // 40 px at 220 px/s after the 0.1 s launch: well past the victim after 30 ticks.
        step_frames(30);
        EXPECT_EQ(victim->health, c.hurt ? 2.0 : 3.0);
        if (c.hurt) EXPECT_TRUE(!h.get() || h->state == game::Projectile::BURST) << "a hit bursts the shot";
        else EXPECT_TRUE(h.get() && h->state == game::Projectile::FLY) << "it flies on";
        // Emptying the room keeps the caster, victim and shot of one row from meeting those of the
        // next.
        for (engine::Node* n : room()->get_children_list()) n->free();
    }
}

TEST_F(Accessories, AClimbAreaBlocksOthersAndFreedAreasLetHerGo) {
    auto made = std::make_unique<game::ClimbArea>();
    made->set_position({100, 100});
    // Bit 5 is the player's own layer, which lets the area notice her.
    made->set_collision_mask(1u << 5);
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto rect = std::make_shared<engine::RectangleShape2D>();
    rect->set_extents({20, 16});
    shape->set_shape(rect);
    made->add_child(std::move(shape));
    game::ClimbArea* area = room()->add_child(std::move(made));
    step_frames(1);
    auto* body = area->get_node_as<engine::StaticBody2D>("ClimbCollision");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->get_child_count(), 1);
    auto* copy = dynamic_cast<engine::CollisionShape2D*>(body->get_child(0));
    ASSERT_NE(copy, nullptr);
    // The body's shape is a copy with 20 added to the half height: 16 + 20 = 36. The half width
    // stays 20.
    EXPECT_EQ(std::dynamic_pointer_cast<engine::RectangleShape2D>(copy->get_shape())->get_extents(), Vector2(20, 36));
    EXPECT_EQ(body->get_collision_layer(), (1u << 5) | (1u << 6));
    EXPECT_EQ(body->get_collision_mask(), 0u);
    ASSERT_NE(spawn({100, 100}), nullptr);
    step_frames(2);
    EXPECT_TRUE(vessa->is_climbing);
    // She has already entered by standing in the area, so this call reports the same entry a
    // second time.
    vessa->set_climbing(area, true);
    EXPECT_EQ(vessa->climb_areas.size(), 1u) << "entering twice adds once";
    // The area goes while she is still inside it, and nobody reports an exit by hand. Her climbing
    // has to end all the same.
    area->free();
    step_frames(2);
    EXPECT_FALSE(vessa->is_climbing);
}

}  // namespace
