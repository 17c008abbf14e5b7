/*
 * Checks that timers, tweens and animation players advance correctly as the engine is stepped, and
 * that the easing curves give known values. Time moves only when a test steps ticks, with 60 ticks
 * to a second, so the expected values follow from counting ticks and multiplying by the time
 * scale. Finished work is seen through signals, or through coroutines that wait on one
 * interpolation and then write to the probes' shared journal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/easing.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "probe.hpp"

using namespace engine;

using Timing = SceneFixture;

TEST_F(Timing, TimerRepeatsCarriesOvershootAndFiresAtMostOncePerFrame) {
    Timer* t = root()->add_new<Timer>("T");
    int fired = 0;
    t->connect_fn("timeout", t, [&](const Variant*, int) { ++fired; });
    t->set_wait_time(0.25);
    t->start();
    // A period of 0.25 s is 15 ticks, so 60 ticks hold four of them. Time past the end of a period
    // counts towards the next, which keeps small overshoots from adding up to a lost firing.
    eng.step_ticks(60);  // one second
    EXPECT_EQ(fired, 4);
    // A period shorter than a frame fires once per frame.
    fired = 0;
    // Ten ticks last about 0.167 s, room for 16 periods of 0.01 s, yet the timer fires 10 times.
    // It does not catch up by firing several times in one frame.
    t->start(0.01);
    eng.step_ticks(10);
    EXPECT_EQ(fired, 10);
    t->stop();
    eng.step_ticks(10);
    EXPECT_EQ(fired, 10);
}

TEST_F(Timing, TimerOneShotPauseAndTimeScale) {
    Timer* t = root()->add_new<Timer>("T");
    int fired = 0;
    t->connect_fn("timeout", t, [&](const Variant*, int) { ++fired; });
    t->set_one_shot(true);
    t->start(0.5);
    // 15 ticks use up 0.25 s of the 0.5 s, so the pause falls in the middle of the wait.
    eng.step_ticks(15);
    t->set_paused(true);
    double left = t->get_time_left();
    eng.step_ticks(60);
    EXPECT_DOUBLE_EQ(t->get_time_left(), left) << "a paused timer keeps its time left";
    t->set_paused(false);
    eng.set_time_scale(2.0);
    eng.step_ticks(8);  // 0.25 s left at double speed: about 7.5 ticks
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(t->is_stopped());
    // A one-shot timer stops itself after firing, so another second adds nothing to the count.
    eng.step_ticks(60);
    EXPECT_EQ(fired, 1);
    // Under the tree pause a stopping timer waits.
    eng.set_time_scale(1.0);
    // The timer is still one-shot and can be started again after it has stopped. Its 0.1 s would
    // be over in 6 ticks if the tree were not paused.
    t->start(0.1);
    tree.set_pause(true);
    eng.step_ticks(30);
    EXPECT_EQ(fired, 1);
    // In this mode the timer runs although the tree stays paused. The 30 paused ticks took nothing
    // from its wait, so it needs about 6 ticks, and 7 leave one to spare.
    t->set_pause_mode(PauseMode::PROCESS);
    eng.step_ticks(7);
    EXPECT_EQ(fired, 2);
}

TEST(Easing, EveryCurveAndEasingHitsItsEndsAndKnownMidpoints) {
    // Curves and easings are cast from plain numbers, so these bounds must grow with the enums or
    // new entries go untested.
    for (int tr = 0; tr <= 10; ++tr)
        for (int e = 0; e <= 3; ++e) {
            EXPECT_DOUBLE_EQ(ease_value(Trans(tr), Ease(e), 0.0), 0.0) << tr << " " << e;
            EXPECT_DOUBLE_EQ(ease_value(Trans(tr), Ease(e), 1.0), 1.0) << tr << " " << e;
            // The two-part easings join their halves in the middle. The tolerance is loose because
            // some curves come only close to 0.5 there.
            if (Ease(e) == Ease::IN_OUT || Ease(e) == Ease::OUT_IN) {
                EXPECT_NEAR(ease_value(Trans(tr), Ease(e), 0.5), 0.5, 0.01) << tr << " " << e;
            }
        }
    struct Row {
        Trans t;
        Ease e;
        double at;
        double want;
    };
    // The expected values come from the formulas. QUAD in at 0.5 is 0.5 squared, 0.25, and its out
    // form is 1 - 0.25 = 0.75. CUBIC in-out at 0.25 runs the in curve at 0.5 and halves it: 0.125
    // / 2 = 0.0625. SINE out-in at 0.25 likewise halves the out curve taken at 0.5.
    const Row rows[] = {
        {Trans::LINEAR, Ease::IN, 0.25, 0.25},
        {Trans::QUAD, Ease::IN, 0.5, 0.25},
        {Trans::QUAD, Ease::OUT, 0.5, 0.75},
        {Trans::CUBIC, Ease::IN, 0.5, 0.125},
        {Trans::CUBIC, Ease::IN_OUT, 0.25, 0.0625},
        {Trans::QUART, Ease::IN, 0.5, 0.0625},
        {Trans::QUINT, Ease::OUT, 0.5, 0.96875},
        {Trans::SINE, Ease::IN, 0.5, 1 - std::cos(M_PI / 4)},
        {Trans::CIRC, Ease::IN, 0.5, 1 - std::sqrt(0.75)},
        {Trans::BOUNCE, Ease::OUT, 0.75, 0.97265625},
        {Trans::BACK, Ease::IN, 0.25, -0.0641365625},
        {Trans::EXPO, Ease::IN, 0.5, 0.03125 - 0.001},
        {Trans::SINE, Ease::OUT_IN, 0.25, std::sin(M_PI / 4) / 2},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(ease_value(r.t, r.e, r.at), r.want, 1e-6) << int(r.t) << " " << int(r.e) << " " << r.at;
    EXPECT_LT(ease_value(Trans::BACK, Ease::IN, 0.2), 0.0) << "back overshoots below 0";
    EXPECT_GT(ease_value(Trans::ELASTIC, Ease::OUT, 0.2), 1.0) << "elastic overshoots above 1";
}

TEST_F(Timing, TweenInterpolatesThroughSettersWithDelaysAndCompletesEachInterpolationOnce) {
    Probe* p = root()->add_child(probe("P"));
    Tween* tw = root()->add_new<Tween>("Tw");
    std::vector<std::string> done;
    // The second signal argument is the property path as it was given, so "offset:x" arrives with
    // its sub-path.
    tw->connect_fn("tween_completed", tw, [&](const Variant* a, int) { done.push_back(a[1].to_string()); });
    int all = 0;
    tw->connect_fn("tween_all_completed", tw, [&](const Variant*, int) { ++all; });
    tw->interpolate_property(p, "value", 0.0, 10.0, 0.5, Trans::LINEAR, Ease::IN);
    // The last argument is a delay. This interpolation waits 30 ticks and then runs for 15, so it
    // starts as the first one ends and finishes at tick 45.
    tw->interpolate_property(p, "offset:x", 0.0, 4.0, 0.25, Trans::LINEAR, Ease::IN, 0.5);
    tw->start();
    eng.step_ticks(15);
    EXPECT_NEAR(p->value, 5.0, 0.01);
    EXPECT_EQ(p->offset.x, 0.0) << "still in its delay";
    eng.step_ticks(15);
    EXPECT_DOUBLE_EQ(p->value, 10.0);
    EXPECT_EQ(done, (std::vector<std::string>{"value"}));
    // One tick more than the 15 still needed, so the end is passed for certain. The tween must
    // then hold the exact final value, and announce that everything is done only once.
    eng.step_ticks(16);
    EXPECT_DOUBLE_EQ(p->offset.x, 4.0);
    EXPECT_EQ(done, (std::vector<std::string>{"value", "offset:x"}));
    EXPECT_EQ(all, 1);
    EXPECT_FALSE(tw->is_active());
}

namespace {
// The tag is taken by value because a coroutine keeps its parameters across the suspension; a
// reference to the caller's temporary string would dangle by the time it resumes. The tween is a
// bare pointer and must outlive the wait.
Task<> wait_interp(Tween* tw, uint64_t id, std::string tag) {
    co_await tw->wait_for(id);
    Probe::journal().push_back(tag);
}
}  // namespace

TEST_F(Timing, AWaiterIsTiedToItsOwnInterpolation) {
    Probe* p = root()->add_child(probe("P"));
    Tween* tw = root()->add_new<Tween>("Tw");
    uint64_t pan = tw->interpolate_property(p, "offset", Vector2(), Vector2(10, 0), 0.8);
    uint64_t zoom = tw->interpolate_property(p, "value", 1.0, 2.0, 1.4);
    tw->start();
    // The waiter for the longer interpolation starts first, so waking waiters in the order they
    // came would give the wrong journal.
    p->start(wait_interp(tw, zoom, "zoom done"));
    p->start(wait_interp(tw, pan, "pan done"));
    // The first interpolation takes 0.8 s, or 48 ticks, and the second 1.4 s, or 84. After 50
    // ticks only the first can be done; after 90 both are.
    eng.step_ticks(50);
    EXPECT_EQ(journal(), (std::vector<std::string>{"pan done"}));
    eng.step_ticks(40);
    EXPECT_EQ(journal(), (std::vector<std::string>{"pan done", "zoom done"}));
}

TEST_F(Timing, TweenFollowsTheTimeScaleAndStopAllLeavesWaitersSuspended) {
    Probe* p = root()->add_child(probe("P"));
    Tween* tw = root()->add_new<Tween>("Tw");
    uint64_t id = tw->interpolate_property(p, "value", 0.0, 1.0, 1.0);
    tw->start();
    p->start(wait_interp(tw, id, "never"));
    eng.set_time_scale(0.5);
    // One second at half speed is 0.5 s of tween time, so the value is halfway from 0 to 1.
    eng.step_ticks(60);
    EXPECT_NEAR(p->value, 0.5, 0.02);
    tw->stop_all();
    // These ticks are worth another second of tween time, twice what was left, so the waiter would
    // have woken if the tween were still running. Stopping neither resumes the task nor ends it:
    // it still counts as running.
    eng.step_ticks(120);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(p->get_running_task_count(), 1);
}

// One switch per node counts wall time in place of scaled time, in either process mode.
TEST_F(Timing, TimersTweensAndPlayersCanIgnoreTheTimeScale) {
    struct Case {
        bool physics;
        bool ignore;
        double scale;
        double seconds;  // expected progress after half a second of wall time
    };
    // Half a second of wall time at scale 0.25 gives 0.5 * 0.25 = 0.125 s of progress. With the
    // scale ignored it stays 0.5 s, even at scale 0, where scaled time would stand still.
    const Case cases[] = {
        {false, false, 0.25, 0.125}, {false, true, 0.25, 0.5}, {true, false, 0.25, 0.125},
        {true, true, 0.25, 0.5},     {false, true, 0.0, 0.5},  {true, true, 0.0, 0.5},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.physics ? "physics" : "idle") + (c.ignore ? " unscaled" : " scaled") +
                                  " x" + std::to_string(c.scale);
        Probe* target = root()->add_child(probe("Target"));
        Timer* timer = target->add_new<Timer>("Timer");
        Tween* tween = target->add_new<Tween>("Tween");
        auto* player = target->add_new<AnimationPlayer>("Anim");
        // For all three nodes 0 selects the physics step and 1 the idle one, though the timer's
        // property has a different name.
        timer->set("process_mode", int64_t(c.physics ? 0 : 1));
        tween->set("playback_process_mode", int64_t(c.physics ? 0 : 1));
        player->set("playback_process_mode", int64_t(c.physics ? 0 : 1));
        for (Node* n : {static_cast<Node*>(timer), static_cast<Node*>(tween), static_cast<Node*>(player)})
            ASSERT_TRUE(n->set("ignore_time_scale", c.ignore)) << n->get_class();
        timer->set_one_shot(true);
        // Everything lasts 10 s, so nothing finishes within the 30 ticks. The tween also covers 10
        // units in that time, which makes its value equal to the seconds passed.
        timer->start(10.0);
        // No curve is given, so the check below depends on the default being linear.
        tween->interpolate_property(target, "value", 0.0, 10.0, 10.0);
        tween->start();
        auto anim = std::make_shared<Animation>();
        anim->length = 10.0;
        int v = anim->add_value_track("..:offset");
        anim->track_insert_key(v, 0.0, Vector2(0, 0));
        anim->track_insert_key(v, 10.0, Vector2(10, 0));
        player->add_animation("a", anim);
        player->play("a");
        eng.set_time_scale(c.scale);
        eng.step_ticks(30);
        eng.set_time_scale(1.0);
        EXPECT_NEAR(10.0 - timer->get_time_left(), c.seconds, 1e-6) << label;
        EXPECT_NEAR(target->value, c.seconds, 1e-6) << label;
        // The player is judged by its position in the animation, not by the property that its
        // track moves.
        EXPECT_NEAR(player->get_current_animation_position(), c.seconds, 1e-6) << label;
        // The timer, tween and player are children of the target and go with it, so no case leaves
        // nodes running into the next.
        target->free();
    }
}
