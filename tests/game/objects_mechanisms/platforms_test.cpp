/*
 * Places platforms, a bee bridge, a target and the large dino, then drives them by direct calls
 * such as activate_platform() or get_hurt(), or through pinned power receivers. Each test calls
 * begin() before it reads vessa, whose position anchors the placements. Time is advanced in ticks,
 * so expectations are tick counts: 60 ticks make a second, and a cycling platform moves 0.5 px per
 * tick. The checks follow the state machines and get_distance(), plus save entries where a
 * mechanism remembers its outcome.
 */
#include "engine/core/log.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "game/actors/objects/BeeBridge.hpp"
#include "game/actors/objects/BeeReceiver.hpp"
#include "game/actors/objects/CyclingPlatform.hpp"
#include "game/actors/objects/DinoLarge.hpp"
#include "game/actors/objects/DinoLargePlatform.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/MovingPlatform.hpp"
#include "game/actors/objects/Target.hpp"
#include "game/actors/objects/TimedPlatform.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "tests/game/objects_mechanisms/mechanisms_fixture.hpp"

using engine::Vector2;
using game::CyclingPlatform;

namespace {

class Platforms : public MechanismsFixture {
protected:
    // With the default length 10 the track ends at 100 px and the carrier reaches 20 px to each
    // side of its centre, which leaves 80 px of travel. The length goes through set_length(), so
    // clamping applies here too.
    CyclingPlatform* platform(Vector2 at, bool active = true, int length = 10) {
        return place<CyclingPlatform>("actors/objects/CyclingPlatform", at, [&](CyclingPlatform* p) {
            p->_is_active = active;
            p->set_length(length);
        });
    }
    static engine::CollisionPolygon2D* coll(CyclingPlatform* p, int i) {
        return p->get_node_as<engine::CollisionPolygon2D>(i == 0 ? "Coll0" : "Coll1");
    }
};

// If it returns at the speed it left, a cycle takes 60 + 160 + 60 + 160 = 440 ticks. The limit of
// 600 leaves room for that and still ends the loop for a stuck platform.
TEST_F(Platforms, ACyclingPlatformWakesTravelsWaitsAndComesBack) {
    begin();
    CyclingPlatform* p = platform(vessa->get_global_position() + Vector2(0, 150));
    std::map<int, int> ticks;  // ticks spent in each state over one cycle
    double farthest = 0;
    int returned = -1;
    for (int i = 0; i < 60 * 10 && returned < 0; ++i) {
        // Read before the step, so that the tick is counted under the state it started in, not the
        // one it led to.
        const int before = p->state;
        step_frames(1);
        ++ticks[before];
        farthest = std::max(farthest, p->get_distance());
        if (before == CyclingPlatform::RETURN && p->state != CyclingPlatform::RETURN) returned = i;
    }
    ASSERT_GE(returned, 0) << "the platform never came back";
    // At 0.5 px per tick, 160 ticks make exactly 80. A carrier that overshot its end would show up
    // in farthest even if it was pulled back later.
    EXPECT_DOUBLE_EQ(farthest, 80.0) << "length 10 travels 80 px";
    EXPECT_NEAR(ticks[CyclingPlatform::WAKEUP], 60, 1);
    EXPECT_NEAR(ticks[CyclingPlatform::WAIT], 60, 1);
    EXPECT_NEAR(ticks[CyclingPlatform::MOVE], 160, 2) << "80 px at 30 px/s";
    EXPECT_EQ(p->get_distance(), 0.0);
    EXPECT_EQ(p->state, CyclingPlatform::WAKEUP) << "the next cycle starts at once";

    p->deactivate_platform();
    step_frames(200);
    EXPECT_EQ(p->state, CyclingPlatform::IDLE);
    EXPECT_EQ(p->get_distance(), 0.0);
}

TEST_F(Platforms, TheTrackEdgesFollowTheCarrierAndSwitchOffAtTheEnds) {
    begin();
    CyclingPlatform* p = platform(vessa->get_global_position() + Vector2(0, 150), false);
    // A strip is on only while it is wider than 1 px. Ahead of the carrier it runs from d + 20 to
    // 100: 1.1 px at d = 78.9, so on, but 1 px at d = 79, so off. Behind the carrier d itself
    // decides: off at 1, on at 1.5.
    struct Case {
        double d;
        bool coll0_on, coll1_on;
    } cases[] = {{0, false, true},   {1, false, true},  {1.5, true, true}, {40, true, true},
                 {78.9, true, true}, {79, true, false}, {80, true, false}};
    for (const Case& c : cases) {
        p->_move_platform(c.d);
        EXPECT_EQ(!coll(p, 0)->is_disabled(), c.coll0_on) << "d = " << c.d;
        EXPECT_EQ(!coll(p, 1)->is_disabled(), c.coll1_on) << "d = " << c.d;
        EXPECT_EQ(p->Carrier()->get_position(), Vector2(c.d, 0));
        if (c.coll0_on) {
            EXPECT_DOUBLE_EQ(coll(p, 0)->get_polygon()[1].x, c.d - 20);
        }
        if (c.coll1_on) {
            EXPECT_DOUBLE_EQ(coll(p, 1)->get_polygon()[0].x, c.d + 20);
        }
    }
    EXPECT_DOUBLE_EQ(coll(p, 1)->get_polygon()[2].x, 100) << "the far edge lies at length x 10";

    // A track turned down runs along +y.
    CyclingPlatform* down = place<CyclingPlatform>(
        "actors/objects/CyclingPlatform", vessa->get_global_position() + Vector2(200, 0), [](CyclingPlatform* c) {
            c->_is_active = false;
            c->set_direction(1);
        });
    EXPECT_EQ(down->movement_vector, Vector2(0, 1));
    down->_move_platform(30);
    EXPECT_EQ(down->Carrier()->get_position(), Vector2(0, 30));
}

TEST_F(Platforms, ALengthOutOfRangeIsClampedNamingTheNode) {
    begin();
    engine::log::Capture log;
    // The allowed lengths are 4 to 40: 2 is raised to 4, and 50 is cut to 40.
    CyclingPlatform* shortest = platform({0, 0}, false, 2);
    EXPECT_EQ(shortest->length, 4);
    CyclingPlatform* longest = platform({0, 0}, false, 50);
    EXPECT_EQ(longest->length, 40);
    EXPECT_TRUE(log.contains("CyclingPlatform")) << log.text();
    EXPECT_TRUE(log.contains("length 50"));
}

// The two distances straddle the limit: 139 wakes, exactly 140 does not. The platforms are placed
// after the target and react within get_hurt(), with no tick in between, so the hit itself has to
// find them.
TEST_F(Platforms, ATargetWakesPlatformsStrictlyNearerThan140Pixels) {
    begin();
    const Vector2 here = vessa->get_global_position() + Vector2(0, -100);
    auto* target = place<game::Target>("actors/objects/Target", here);
    CyclingPlatform* near = platform(here + Vector2(139, 0), false);
    CyclingPlatform* far = platform(here + Vector2(0, 140), false);
    target->get_hurt(1);
    EXPECT_EQ(near->state, CyclingPlatform::WAKEUP);
    EXPECT_EQ(far->state, CyclingPlatform::IDLE);
    // A second hit on the way changes nothing.
    step_frames(90);
    ASSERT_EQ(near->state, CyclingPlatform::MOVE);
    const double d = near->get_distance();
    target->get_hurt(1);
    EXPECT_EQ(near->state, CyclingPlatform::MOVE);
    step_frames(1);
    EXPECT_GT(near->get_distance(), d);
}

TEST_F(Platforms, AHeldStoneRidesInHerHandNotTwice) {
    begin();
    const Vector2 home = vessa->get_global_position();
    auto* stone = place<game::GRABBABLE>("actors/objects/StonesSoul", home + Vector2(10, 0));
    step_frames(2);
    tap("interact");  // she picks it up
    ASSERT_TRUE(step_until([&] { return vessa->state == game::PLAYER::IDLE; }, 120));
    ASSERT_EQ(vessa->Grabber()->held(), stone);
    // This position is relative to the stone's parent, so it stays fixed while she carries the
    // stone along. If the platform moved the stone as well as her, the ride would be added twice
    // and the value would drift.
    const Vector2 in_hand = stone->get_position();
    // A platform whose carrier lies under her, waking now.
    CyclingPlatform* p = platform(vessa->get_global_position(), false);
    step_frames(2);
    p->activate_platform();
    step_frames(60 + 60);  // awake for a second, then two seconds out
    const double travelled = p->get_distance();
    ASSERT_GT(travelled, 20.0);
    EXPECT_NEAR(vessa->get_global_position().x, home.x + travelled, 0.6) << "she rides along";
    EXPECT_EQ(stone->get_position(), in_hand) << "the held stone stays at her hand";
}

TEST_F(Platforms, ATimedPlatformRunsOncePerHitAndIgnoresHitsOnTheWay) {
    begin();
    auto* p =
        place<game::TimedPlatform>("actors/objects/TimedPlatform", vessa->get_global_position() + Vector2(0, 150));
    step_frames(10);
    EXPECT_EQ(p->state, game::TimedPlatform::IDLE);
    p->activate_platform();
    std::map<int, int> ticks;
    int back = -1;
    for (int i = 0; i < 60 * 12 && back < 0; ++i) {
        const int before = p->state;
        // Tick 200 falls after the 180 ticks of waking, so the hit arrives during MOVE. The counts
        // below would grow if it restarted the run.
        if (i == 200) p->activate_platform();  // a second hit on the way
        step_frames(1);
        ++ticks[before];
        if (before == game::TimedPlatform::RETURN && p->state == game::TimedPlatform::IDLE) back = i;
    }
    ASSERT_GE(back, 0);
    EXPECT_NEAR(ticks[game::TimedPlatform::WAKEUP], 180, 1);
    EXPECT_NEAR(ticks[game::TimedPlatform::WAIT], 180, 1);
    EXPECT_NEAR(ticks[game::TimedPlatform::MOVE], 160, 2);
    step_frames(300);
    EXPECT_EQ(p->state, game::TimedPlatform::IDLE) << "it waits for the next hit";
}

TEST_F(Platforms, AMovingPlatformNeedsBothReceiversAndReturnsASecondAfterBothGoDark) {
    begin();
    auto* p =
        place<game::MovingPlatform>("actors/objects/MovingPlatform", vessa->get_global_position() + Vector2(0, 150));
    p->set_physics_process(true);  // as when it first comes on screen
    auto* r0 = p->get_node_as<game::BeeReceiver>("Platform/PowerReceiver0");
    auto* r1 = p->get_node_as<game::BeeReceiver>("Platform/PowerReceiver1");
    auto* eyes = p->get_node_as<engine::CanvasItem>("Platform/Eyes");
    EXPECT_EQ(r0->get_position(), Vector2(1, 0));
    EXPECT_EQ(r1->get_position(), Vector2(-1, 0));
    // The receivers recompute their power every tick: pin it by switching their own tick off.
    r0->set_physics_process(false);
    r1->set_physics_process(false);
    r0->is_active = true;
    step_frames(30);
    EXPECT_EQ(p->get_distance(), 0.0) << "one powered receiver: it stands";
    EXPECT_FALSE(eyes->is_visible());
    r1->is_active = true;
    step_frames(60);
    EXPECT_NEAR(p->get_distance(), 30, 0.6);
    // The eyes show motion, not power: they are dark with one receiver on, and again at the far
    // end, where both are still powered.
    EXPECT_TRUE(eyes->is_visible());
    step_frames(200);
    EXPECT_EQ(p->get_distance(), 80.0);
    EXPECT_FALSE(eyes->is_visible()) << "at the end it stands";
    r1->is_active = false;
    step_frames(30);
    EXPECT_EQ(p->get_distance(), 80.0) << "one dark: it stands where it is";
    r0->is_active = false;
    // The 58 and then 62 ticks since the second receiver went dark straddle the wait of 60. The
    // wait counts from the moment both are dark; the 30 ticks with only one dark do not shorten
    // it.
    step_frames(58);
    EXPECT_EQ(p->get_distance(), 80.0) << "both dark: it waits a second";
    step_frames(4);
    EXPECT_LT(p->get_distance(), 80.0);
    step_frames(60 * 4);
    EXPECT_EQ(p->get_distance(), 0.0);
}

TEST_F(Platforms, ABeeBridgeOfLength20Travels130PixelsEachWayWhenSteppedOn) {
    begin();
    auto* bridge =
        place<game::BeeBridge>("actors/objects/BeeBridge", vessa->get_global_position() + Vector2(-60, -120));
    step_frames(1);
    bridge->_on_ActivationArea_body_entered(vessa);
    EXPECT_EQ(bridge->state, game::BeeBridge::MOVE);
    ASSERT_TRUE(step_until([&] { return bridge->state == game::BeeBridge::IDLE; }, 60 * 6));
    EXPECT_EQ(bridge->get_distance(), 130.0);
    bridge->_on_ActivationArea_body_entered(vessa);
    EXPECT_EQ(bridge->state, game::BeeBridge::IDLE) << "re-armed only once someone has stepped off";
    // Stepping off arms the bridge again, and from the far end it now answers with RETURN instead
    // of MOVE.
    bridge->_on_DeactivationArea_body_exited(vessa);
    bridge->_on_ActivationArea_body_entered(vessa);
    EXPECT_EQ(bridge->state, game::BeeBridge::RETURN);
    ASSERT_TRUE(step_until([&] { return bridge->state == game::BeeBridge::IDLE; }, 60 * 6));
    EXPECT_EQ(bridge->get_distance(), 0.0);
    // The end calls fetch it only once it is unlocked.
    bridge->_on_AreaTriggerR_trigger_activated(nullptr, vessa);
    EXPECT_EQ(bridge->state, game::BeeBridge::IDLE);
    bridge->_on_AreaTriggerL_trigger_activated(nullptr, vessa);
    EXPECT_EQ(bridge->state, game::BeeBridge::IDLE);
    // The quest entry unlocks the end calls. No step-off was reported since the last ride, so a
    // call from an end does not wait for that re-arming.
    savedata("quests").set("beebridge_active", true);
    bridge->_on_AreaTriggerL_trigger_activated(nullptr, vessa);
    EXPECT_EQ(bridge->state, game::BeeBridge::MOVE);
}

TEST_F(Platforms, TheLargeDinoLowersItsPlatformOnTheHitThatOpensItsSecondEye) {
    begin();
    const Vector2 here = vessa->get_global_position() + Vector2(0, -60);
    auto* dino = place<game::DinoLarge>("actors/objects/DinoLarge", here);
    // Its platform lies one layer down; for the event only the version counts.
    auto* below = place<game::DinoLargePlatform>("actors/objects/DinoLargePlatform", here + Vector2(0, 4608));
    // A plain node stands in for whatever hit the dino. Its x relative to the dino picks the eye:
    // +50 and +80 the right one, -50 the left one, 0 none. The foreground owns these nodes.
    auto from = [&](Vector2 at) {
        engine::Node2D* n = game::WorldManager::get().get_foreground()->add_child(std::make_unique<engine::Node2D>());
        n->set_global_position(at);
        return n;
    };
    dino->activate_platform(from(here + Vector2(50, 0)));
    dino->activate_platform(from(here + Vector2(80, 0)));
    EXPECT_TRUE(dino->right_is_active);
    EXPECT_FALSE(dino->left_is_active) << "the same side twice opens one eye";
    dino->activate_platform(from(here + Vector2(0, 50)));
    EXPECT_FALSE(dino->left_is_active) << "a hit from straight below opens none";
    EXPECT_FALSE(dino->lowered);
    dino->activate_platform(from(here + Vector2(-50, 0)));
    EXPECT_TRUE(dino->lowered);
    ASSERT_TRUE(step_until([&] { return savedata("objects").has("dino_platform_0_lowered"); }, 60 * 15));
    EXPECT_TRUE(below->get_node_as<engine::CollisionShape2D>("Collision")->is_disabled());
    ASSERT_TRUE(step_until([&] { return !vessa->softpause; }, 60 * 5));
    // Later placements: no dino, the platform lies lowered.
    engine::Handle<engine::Node> again(place<game::DinoLarge>("actors/objects/DinoLarge", here));
    auto* lowered = place<game::DinoLargePlatform>("actors/objects/DinoLargePlatform", here + Vector2(0, 4608));
    step_frames(1);
    EXPECT_FALSE(again.is_valid());
    // One tick is enough, so the platform takes its lowered position from the save instead of
    // playing the descent again.
    EXPECT_EQ(lowered->get_node_as<engine::Node2D>("Sprite")->get_position(), Vector2(0, 30));
}

}  // namespace
