/*
 * Steps the throwable objects and the bomb through scene ticks and checks how they move, what
 * replaces them and whom they hurt. Several tests follow one path: a hand holds the object, the
 * test sets its direction and calls fly(), then ticks pass and position, state or the children of
 * the foreground are read. The direction has to be in place before fly(). An object that may
 * disappear along the way is watched through an engine::Handle taken beforehand, because its raw
 * pointer cannot tell whether it still exists.
 */
#include <functional>

#include "engine/input/input_event.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/Ball.hpp"
#include "game/actors/objects/DungBall.hpp"
#include "game/actors/objects/DungBallLarge.hpp"
#include "game/actors/objects/HoneyDroplet.hpp"
#include "game/actors/objects/HoneyPatch.hpp"
#include "game/actors/objects/WhiteDwarf.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

namespace {

using engine::Vector2;
using game::GRABBABLE;

class BallTest : public CarriedFixture {
protected:
    static constexpr Vector2 ORIGIN{-4000, 0};
    template <class T>
    std::vector<T*> all() {
        // Looks at direct children of the foreground only, and the dynamic_cast also accepts types
        // derived from T. The pointers are not owned, so call it again after ticks that may free
        // nodes.
        std::vector<T*> out;
        for (const auto& c : foreground()->get_children())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    game::DungBallLarge* large_ball(Vector2 at, Vector2 d) {
        auto scene = engine::PackedScene::load("actors/objects/DungBallLarge");
        auto node = scene->instance();
        auto* ball = static_cast<game::DungBallLarge*>(node.get());
        // Direction and position are set before add_child(), so the ball enters the tree with both
        // in place.
        ball->direction = d;
        ball->set_position(at);
        return static_cast<game::DungBallLarge*>(foreground()->add_child(std::move(node)));
    }
    // One tick is 1/60 s, so the distance covered times 60 is px/s: 4.333 px in a tick reads as
    // 260. The callback must advance exactly one tick or the result is scaled, and the sign of the
    // motion is lost.
    static double speed_over_a_tick(engine::Node2D* n, const std::function<void()>& tick) {
        const Vector2 before = n->get_position();
        tick();
        return n->get_position().distance_to(before) * 60;
    }
};

TEST_F(BallTest, ABallRollsAtTwentyFromTheHandAndFliesAtTwoHundredSixtyWhenThrown) {
    TestCarrier* hand = carrier(ORIGIN);
    auto* ball = place_as<game::Ball>("Ball", ORIGIN + Vector2(0, 20));
    ASSERT_NE(ball, nullptr);
    EXPECT_DOUBLE_EQ(ball->RAY_SIZE, 4);
    hand->hold(ball);
    hand->drop({1, 0});
    ticks(2);
    const double first = speed_over_a_tick(ball, [&] { ticks(1); });
    // Each tick takes 5/60, about 0.083 px/s, off the speed, so the 0.2 tolerance has room for two
    // such losses but not for three.
    EXPECT_NEAR(first, 20, 0.2);
    EXPECT_NEAR(first - speed_over_a_tick(ball, [&] { ticks(1); }), 5.0 / 60, 1e-6) << "slowing by 5 px/s each second";
    ticks(40);
    hand->hold(ball);
    ball->direction = {1, 0};
    ball->fly();
    ticks(1);
    EXPECT_NEAR(speed_over_a_tick(ball, [&] { ticks(1); }), 260, 1e-6);
    ticks(70);  // the flight ends and it rolls on at its speed
    EXPECT_EQ(ball->state, GRABBABLE::DROP);
    // Even if it lost 5 px/s each second over all 72 ticks since the throw, it would be down by 6,
    // at 254.
    EXPECT_GT(ball->speed, 250);
    hand->hold(ball);
    EXPECT_EQ(ball->grabbable_uses, 1) << "caught, it can be thrown again";
    hand->drop({1, 0});
    EXPECT_DOUBLE_EQ(ball->speed, 20) << "dropped from the hand again";
}

TEST_F(BallTest, AThrownBallBouncesOffWalls) {
    wall(ORIGIN + Vector2(60, 200), {4, 40});
    TestCarrier* hand = carrier(ORIGIN + Vector2(0, 200));
    auto* ball = place_as<game::Ball>("Ball", ORIGIN + Vector2(0, 220));
    hand->hold(ball);
    ball->direction = {1, 0};
    ball->fly();
    // At 260 px/s, 30 ticks cover 130 px, more than twice the way to the wall.
    ticks(30);
    EXPECT_LT(ball->direction.x, 0) << "reflected";
    // The position is checked as well, since a ball that turned only after passing through the
    // wall would also have a negative direction.
    EXPECT_LT(ball->get_position().x, ORIGIN.x + 60);
}

TEST_F(BallTest, ADungBallBecomesALargeBallRollingTheSameWay) {
    TestCarrier* hand = carrier(ORIGIN + Vector2(0, 400));
    auto* ball = place_as<game::DungBall>("DungBall", ORIGIN + Vector2(0, 420));
    engine::Handle<game::DungBall> handle(ball);
    hand->hold(ball);
    ball->direction = {0, -1};
    ball->fly();
    // 89 ticks are 1.483 s, just short of the flight's end at tick 90. The four that follow reach
    // tick 93, past the end and the extra frame.
    ticks(89);
    EXPECT_NE(handle.get(), nullptr) << "a 1.5 s flight";
    ticks(4);
    EXPECT_EQ(handle.get(), nullptr) << "replaced one frame after its flight";
    ASSERT_EQ(all<game::DungBallLarge>().size(), 1u);
    EXPECT_EQ(all<game::DungBallLarge>()[0]->direction, Vector2(0, -1));
}

TEST_F(BallTest, TheLargeDungBallRollsAwayFromWhatItHitsAndStandsStillUnderTheSoftPause) {
    // The victim 20 px to the right: the ball rolls left at its own speed, squished at most by 0.2.
    game::DungBallLarge* ball = large_ball(ORIGIN + Vector2(0, 600), {0, 1});
    TestVictim* target = victim(ORIGIN + Vector2(20, 600));
    ball->hit(target, nullptr);
    ASSERT_EQ(target->hurts.size(), 1u);
    EXPECT_DOUBLE_EQ(target->hurts[0].damage, 1);
    EXPECT_EQ(target->hurts[0].attacker, ball);
    EXPECT_EQ(ball->direction, Vector2(-1, 0));
    auto* sprite = ball->get_node_as<engine::Node2D>("Sleeve/Sprite");
    EXPECT_GE(sprite->get_scale().x, 0.8);
    EXPECT_GE(sprite->get_scale().y, 0.8);
    target->free();
    EXPECT_NEAR(speed_over_a_tick(ball, [&] { ticks(1); }), 60, 1e-6);
    // A victim at its very centre leaves the direction zero.
    ball->hit(victim(ball->get_global_position()), nullptr);
    // The two positions coincide, so there is no offset to normalise. A division by its zero
    // length would give NaN, which fails here too.
    EXPECT_EQ(ball->direction, Vector2());

    game::DungBallLarge* paused = large_ball(ORIGIN + Vector2(0, 700), {1, 0});
    ticks(1);
    paused->set_softpause(true);
    EXPECT_EQ(speed_over_a_tick(paused, [&] { ticks(1); }), 0);
    paused->set_softpause(false);
    EXPECT_NEAR(speed_over_a_tick(paused, [&] { ticks(1); }), 60, 1e-6);
    EXPECT_EQ(paused->direction, Vector2(1, 0));
    auto* sleeve = paused->get_node_as<engine::Node2D>("Sleeve");
    const double before = sleeve->get_scale().x;
    ticks(60);
    EXPECT_NEAR(sleeve->get_scale().x - before, 0.14, 1e-6) << "grows by 0.14 a second";
    // This makes 393 ticks since the ball was added, or 6.55 s, so it still exists when its scale
    // is read.
    ticks(330);  // within its 8 s of life
    EXPECT_DOUBLE_EQ(sleeve->get_scale().x, 1.0) << "to full size and no further";
}

TEST_F(BallTest, AHoneyDropBurstsAtAWallIntoAPatchThatHoldsWhoeverStepsIn) {
    wall(ORIGIN + Vector2(50, 800), {4, 30});
    TestCarrier* hand = carrier(ORIGIN + Vector2(0, 800));
    auto* drop = place_as<game::HoneyDroplet>("HoneyDroplet", ORIGIN + Vector2(0, 820));
    engine::Handle<game::HoneyDroplet> handle(drop);
    hand->hold(drop);
    drop->direction = {1, 0};
    drop->fly();
    // The assertion guards the index below, which needs at least one patch.
    ASSERT_TRUE(step_until([&] { return !all<game::HoneyPatch>().empty(); }, 120));
    game::HoneyPatch* patch = all<game::HoneyPatch>()[0];
    EXPECT_LT(patch->get_position().x, ORIGIN.x + 50) << "at the wall";
    ticks(2);
    EXPECT_EQ(handle.get(), nullptr);

    ticks(30);  // grown
    TestVictim* walker = victim(patch->get_position() + Vector2(-10, 0));
    TestVictim* doomed = victim(patch->get_position() + Vector2(0, 8));
    ticks(2);
    // Each push asks for 120 px/s, 2 px a tick, so 20 of them would carry a free walker 40 px
    // away. The 2.1 tolerance allows for one such step.
    for (int i = 0; i < 20; ++i) {
        walker->move_and_slide({-120, 0});
        ticks(1);
    }
    EXPECT_NEAR(walker->get_position().x, patch->get_position().x - 10, 2.1) << "held where it first touched";
    EXPECT_EQ(patch->held_bodies().size(), 2u);
    doomed->free();
    ticks(2);
    EXPECT_EQ(patch->_bodies.size(), 1u) << "a freed body leaves both lists";
    EXPECT_EQ(patch->_position.size(), 1u);
    engine::Handle<game::HoneyPatch> p(patch);
    // These 300 ticks come on top of the 56 already run since the patch was found.
    ticks(5 * 60);
    EXPECT_EQ(p.get(), nullptr) << "dissolved after its 5 s";
}

TEST_F(BallTest, AReleasedBombCountsDownAndHurtsWhoeverIsNear) {
    TestCarrier* hand = carrier(ORIGIN + Vector2(0, 1000));
    TestVictim* near = victim(ORIGIN + Vector2(10, 1000));
    auto* bomb = place_as<game::WhiteDwarf>("WhiteDwarf", ORIGIN + Vector2(0, 1020));
    hand->hold(bomb);
    // The false marks a release of the action, which makes the carrier drop the bomb and arms it.
    bomb->self_unhandled_input(*engine::InputEventAction::make("interact", false));
    EXPECT_TRUE(bomb->is_active);
    EXPECT_EQ(hand->drops, 1);
    ticks(35);
    EXPECT_EQ(bomb->state, GRABBABLE::IDLE);
    EXPECT_FALSE(bomb->can_get_grabbed) << "an armed bomb cannot be picked up";
    EXPECT_EQ(bomb->get_node_as<engine::AnimationPlayer>("Anim")->get_current_animation(), "countdown");
    ticks(95);
    // Exactly one entry means that the blast hurts a victim once and not on every tick it lasts.
    ASSERT_EQ(near->hurts.size(), 1u);
    EXPECT_DOUBLE_EQ(near->hurts[0].damage, 3);
    EXPECT_EQ(near->hurts[0].attacker, bomb) << "it names itself, so it spares nobody";
}

}  // namespace
