#include "engine/core/log.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "game/actors/objects/CyclingPlatform.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/Target.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "tests/game/objects_mechanisms/mechanisms_fixture.hpp"

using engine::Vector2;
using game::CyclingPlatform;

namespace {

class Platforms : public MechanismsFixture {
protected:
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

TEST_F(Platforms, ACyclingPlatformWakesTravelsWaitsAndComesBack) {
    begin();
    CyclingPlatform* p = platform(vessa->get_global_position() + Vector2(0, 150));
    std::map<int, int> ticks;  // ticks spent in each state over one cycle
    double farthest = 0;
    int returned = -1;
    for (int i = 0; i < 60 * 10 && returned < 0; ++i) {
        const int before = p->state;
        step_frames(1);
        ++ticks[before];
        farthest = std::max(farthest, p->get_distance());
        if (before == CyclingPlatform::RETURN && p->state != CyclingPlatform::RETURN) returned = i;
    }
    ASSERT_GE(returned, 0) << "the platform never came back";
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
    struct Case {
        double d;
        bool coll0_on, coll1_on;
    } cases[] = {{0, false, true}, {1, false, true}, {1.5, true, true}, {40, true, true}, {78.9, true, true}, {79, true, false}, {80, true, false}};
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
    CyclingPlatform* down = place<CyclingPlatform>("actors/objects/CyclingPlatform", vessa->get_global_position() + Vector2(200, 0),
                                                   [](CyclingPlatform* c) {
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
    CyclingPlatform* shortest = platform({0, 0}, false, 2);
    EXPECT_EQ(shortest->length, 4);
    CyclingPlatform* longest = platform({0, 0}, false, 50);
    EXPECT_EQ(longest->length, 40);
    EXPECT_TRUE(log.contains("CyclingPlatform")) << log.text();
    EXPECT_TRUE(log.contains("length 50"));
}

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
    vessa->grab(stone);
    ASSERT_TRUE(step_until([&] { return vessa->state == game::PLAYER::IDLE; }, 120));
    ASSERT_EQ(vessa->Grabber()->held(), stone);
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

}  // namespace
