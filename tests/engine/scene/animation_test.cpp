/*
 * Drives an AnimationPlayer by hand with advance() and reads what it did from two places: the
 * journal, which gets a line for each ping_arg key that fires, and the target's value, which the
 * value track moves in a straight line from 0 to 10. Signals of the player are collected in local
 * lists to check their number and order. The tests of the tree's clock step the engine instead, so
 * that time scale, pause and processing take part. The player hangs below its target, and track
 * paths start from the target.
 */
#include <gtest/gtest.h>

#include "engine/scene/animation_player.hpp"
#include "probe.hpp"

using namespace engine;

using Animations = SceneFixture;

namespace {

// An animation of `len` seconds with method keys calling ping_arg(i) at the given times and a
// continuous value track on "value" from 0 to 10.
std::shared_ptr<Animation> make_anim(double len, bool loop, std::vector<double> key_times) {
    auto a = std::make_shared<Animation>();
    a->length = len;
    a->loop = loop;
    // Tracks are numbered in the order they are added: the method track is 0 and the value track
    // 1. Tests that disable or edit tracks by number depend on this order.
    int m = a->add_method_track(".");
    // The key's own index is its argument, so a journal line such as "ping_arg Target 3" tells
    // which key fired.
    for (size_t i = 0; i < key_times.size(); ++i) a->method_track_insert_key(m, key_times[i], "ping_arg", {int64_t(i)});
    int v = a->add_value_track(".:value");
    a->track_insert_key(v, 0.0, 0.0);
    a->track_insert_key(v, len, 10.0);
    return a;
}

// Both pointers are borrowed; the scene tree owns the nodes.
struct Rig {
    Probe* target;
    AnimationPlayer* player;
};

Rig rig(Node* root) {
    Probe* t = root->add_child(probe("Target"));
    // The player is a child of the target and its paths resolve from its parent. That is why "."
    // and ".:value" in make_anim() mean the target, and "Anim" means the player itself.
    auto* p = t->add_new<AnimationPlayer>("Anim");
    return {t, p};
}

}  // namespace

TEST_F(Animations, MethodKeysFireOncePerPassEvenWhenOneStepCrossesSeveral) {
    auto [t, p] = rig(root());
    p->add_animation("a", make_anim(1.0, false, {0.0, 0.1, 0.11, 0.12, 1.0}));
    std::vector<std::string> finished;
    p->connect_fn("animation_finished", p, [&](const Variant* a, int) { finished.push_back(a[0].to_string()); });
    p->play("a");
    // The keys at 0, 0.1, 0.11 and 0.12 all lie inside this step and have to fire in time order.
    // The key at 0 counts as crossed although the animation started on it.
    p->advance(0.5);  // one big step over four keys
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping_arg Target 0", "ping_arg Target 1", "ping_arg Target 2",
                                                   "ping_arg Target 3"}));
    EXPECT_NEAR(t->value, 5.0, 1e-9);
    // 0.5 + 0.6 goes past the end at 1.0, so the last key sits exactly on the boundary where the
    // animation stops.
    p->advance(0.6);
    EXPECT_EQ(journal().back(), "ping_arg Target 4") << "the key at the very end runs before the finish";
    EXPECT_EQ(journal().size(), 5u);
    EXPECT_EQ(finished, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(p->is_playing());
    // Advancing a finished player must not report the end a second time.
    p->advance(1.0);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(Animations, LoopingFiresEachPassAndNeverFinishes) {
    auto [t, p] = rig(root());
    p->add_animation("loop", make_anim(0.5, true, {0.25}));
    int finished = 0;
    p->connect_fn("animation_finished", p, [&](const Variant*, int) { ++finished; });
    p->play("loop");
    // Sixty steps make one second, two passes of 0.5 s, each crossing the key at 0.25 once.
    for (int i = 0; i < 60; ++i) p->advance(1.0 / 60.0);  // two passes
    EXPECT_EQ(journal().size(), 2u);
    // From 1.0 to 2.6 the key is due at 1.25, 1.75 and 2.25. The next would be at 2.75, so three
    // more lines bring the journal to 5.
    p->advance(1.6);  // one step over three more passes
    EXPECT_EQ(journal().size(), 5u);
    EXPECT_EQ(finished, 0);
}

TEST_F(Animations, BackwardsQueueStopInPlaceAndSeek) {
    auto [t, p] = rig(root());
    p->add_animation("a", make_anim(1.0, false, {0.2, 0.8}));
    p->add_animation("b", make_anim(0.5, false, {}));
    std::vector<std::string> events;
    p->connect_fn("animation_finished", p,
                  [&](const Variant* a, int) { events.push_back("finished " + a[0].to_string()); });
    p->connect_fn("animation_changed", p, [&](const Variant* a, int) {
        events.push_back("changed " + a[0].to_string() + ">" + a[1].to_string());
    });
    p->play_backwards("a");
    // Playing starts at 1.0 and reaches 0.5, so only the key at 0.8, which has index 1, is
    // crossed.
    p->advance(0.5);
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping_arg Target 1"}));
    p->queue("b");
    p->advance(0.6);
    // The 0.6 step runs past the beginning, which is the end of a backward play. The finish is
    // reported first, then the change to the queued animation.
    EXPECT_EQ(events, (std::vector<std::string>{"finished a", "changed a>b"}));
    EXPECT_EQ(p->get_current_animation(), "b");

    // Stop in place, then resume from the same position.
    p->advance(0.25);
    // With false the position is kept, and play() without a name goes on from there.
    p->stop(false);
    EXPECT_FALSE(p->is_playing());
    double pos = p->get_current_animation_position();
    p->play();
    EXPECT_DOUBLE_EQ(p->get_current_animation_position(), pos);
    EXPECT_TRUE(p->is_playing());

    // Seek applies value tracks but fires no method key.
    journal().clear();
    p->play("a");
    p->seek(0.9, true);
    EXPECT_TRUE(journal().empty());
    EXPECT_NEAR(t->value, 9.0, 1e-9);
}

TEST_F(Animations, StopOrReplaceEmitsNothingAndAKeyMayStartAnother) {
    auto [t, p] = rig(root());
    auto a = make_anim(0.5, false, {});
    int m = a->add_method_track("Anim");
    // The last key of the animation calls play("b", 1.0, false) on the very player that is running
    // it, so the current animation changes in the middle of a step.
    a->method_track_insert_key(m, 0.5, "play", {std::string("b"), 1.0, false});
    p->add_animation("a", a);
    p->add_animation("b", make_anim(1.0, false, {}));
    std::vector<std::string> finished;
    p->connect_fn("animation_finished", p, [&](const Variant* x, int) { finished.push_back(x[0].to_string()); });
    p->play("a");
    p->advance(0.6);
    EXPECT_EQ(finished, (std::vector<std::string>{"a"})) << "finished once although its end key started b";
    EXPECT_EQ(p->get_current_animation(), "b");
    p->play("a");  // replaced: nothing emitted
    p->stop();
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(Animations, DisabledTracksAndRunTimeKeyEdits) {
    auto [t, p] = rig(root());
    auto a = make_anim(1.0, false, {0.5});
    p->add_animation("a", a);
    a->track_set_enabled(0, false);
    // Changes the second key of the value track from 10 to 20 after the animation was added. The
    // player shares the object and plays the edited key.
    a->track_set_key_value(1, 1, 20.0);
    EXPECT_EQ(a->track_get_key_value(1, 1).to_float(), 20.0);
    p->play("a");
    p->advance(1.0);
    EXPECT_TRUE(journal().empty());
    EXPECT_DOUBLE_EQ(t->value, 20.0);
}

TEST_F(Animations, PlayedByTheTreeAndFollowingTheTimeScale) {
    auto [t, p] = rig(root());
    p->add_animation("a", make_anim(1.0, false, {}));
    p->play("a");
    eng.set_time_scale(0.5);
    eng.step_ticks(60);
    // 60 ticks at half speed are 0.5 s of animation. One tick moves the value by about 0.08, so
    // the tolerance of 0.2 allows the start or the end to be off by a tick or two.
    EXPECT_NEAR(t->value, 5.0, 0.2);
    tree.set_pause(true);
    eng.step_ticks(60);
    // Without the pause, another 60 ticks would have taken the value to 10.
    EXPECT_NEAR(t->value, 5.0, 0.2) << "stopped by the tree pause";
}

TEST_F(Animations, PlayingAFinishedAnimationAgainStartsItOverAndTheRunningOneGoesOn) {
    auto [t, p] = rig(root());
    p->add_animation("flash", make_anim(0.5, false, {0.0, 0.5}));
    int finished = 0;
    p->connect_fn("animation_finished", p, [&](const Variant*, int) { ++finished; });
    p->play("flash");
    p->advance(0.6);
    ASSERT_EQ(finished, 1);
    journal().clear();

    // Again by the same name once it stands at its end: from 0, keys at 0 fire again.
    p->play("flash");
    EXPECT_TRUE(p->is_playing());
    EXPECT_DOUBLE_EQ(p->get_current_animation_position(), 0.0);
    p->advance(0.25);
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping_arg Target 0"}));
    EXPECT_NEAR(t->value, 5.0, 1e-9);

    // Playing it while it runs keeps it running: no restart, no key again.
    p->play("flash");
    EXPECT_DOUBLE_EQ(p->get_current_animation_position(), 0.25);
    // 0.25 + 0.3 passes the end at 0.5. If the second play() had restarted the animation, it would
    // stand at 0.3 now, with key 0 in the journal twice and no finish.
    p->advance(0.3);
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping_arg Target 0", "ping_arg Target 1"}));
    EXPECT_EQ(finished, 2);

    // The same backwards: a finished backward play starts again at the end.
    p->play_backwards("flash");
    p->advance(0.6);
    ASSERT_EQ(finished, 3);
    journal().clear();
    // A speed of -1 continues in the direction of the finished backward play, so starting over
    // means the end, and the key there fires on the next step.
    p->play("flash", -1.0);
    EXPECT_DOUBLE_EQ(p->get_current_animation_position(), 0.5);
    p->advance(0.1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping_arg Target 1"}));
}

TEST_F(Animations, SeekAppliesTheTracksOnlyWhenAsked) {
    auto [t, p] = rig(root());
    auto a = make_anim(1.0, false, {0.5});
    // A discrete track holds the last key passed and does not blend: at 0.3 the offset is still
    // (0, 0), where blending would give (3, 0).
    int d = a->add_value_track(".:offset", Animation::UpdateMode::DISCRETE);
    a->track_insert_key(d, 0.0, Vector2(0, 0));
    a->track_insert_key(d, 0.6, Vector2(6, 0));
    p->add_animation("a", a);
    struct Case {
        double to;
        bool update;
        double value;
        Vector2 offset;
    };
    const Case cases[] = {
        {0.8, false, 0.0, {0, 0}},  // only the position moves
        {0.8, true, 8.0, {6, 0}},   // continuous and discrete tracks take their values there
        {0.3, true, 3.0, {0, 0}},   // backwards too
        {5.0, true, 10.0, {6, 0}},  // past the end: clamped to it
    };
    for (const Case& c : cases) {
        // Both properties are reset for each case, so a value left by the previous seek cannot
        // pass for one applied by this one.
        t->value = 0;
        t->offset = {};
        p->play("a");
        // Leaves the animation current but not running, so the seek has to work on a stopped
        // player.
        p->stop(false);
        journal().clear();
        p->call("seek", c.to, c.update);
        EXPECT_DOUBLE_EQ(p->get_current_animation_position(), std::min(c.to, 1.0)) << c.to;
        EXPECT_NEAR(t->value, c.value, 1e-9) << c.to << " " << c.update;
        EXPECT_EQ(t->offset, c.offset) << c.to << " " << c.update;
        EXPECT_TRUE(journal().empty()) << "seek fires no method key";
        p->stop();
    }
}

TEST_F(Animations, ALoopFarShorterThanAStepFiresABoundedNumberOfPasses) {
    auto [t, p] = rig(root());
    // The length is a billionth of a second, so a step of 1.0 would cross the key at 0 about a
    // billion times if each pass were played out.
    p->add_animation("buzz", make_anim(1e-9, true, {0.0}));
    p->add_animation("back", make_anim(1e-9, true, {0.0}));
    p->play("buzz");
    p->advance(1.0);  // a billion passes: must return at once
    // The passes are capped per step. One firing above the cap is accepted, for the pass that is
    // under way when the cap is reached.
    EXPECT_LE(journal().size(), size_t(AnimationPlayer::MAX_PASSES_PER_STEP) + 1);
    EXPECT_GE(journal().size(), size_t(AnimationPlayer::MAX_PASSES_PER_STEP));
    // Even when passes are skipped, the position has to be wrapped into the range from 0 up to,
    // but not including, the length.
    EXPECT_GE(p->get_current_animation_position(), 0.0);
    EXPECT_LT(p->get_current_animation_position(), 1e-9);
    journal().clear();
    p->play_backwards("back");
    p->advance(1.0);
    EXPECT_LE(journal().size(), size_t(AnimationPlayer::MAX_PASSES_PER_STEP) + 1);
    EXPECT_GE(p->get_current_animation_position(), 0.0);
    EXPECT_LT(p->get_current_animation_position(), 1e-9);
    EXPECT_TRUE(p->is_playing());
}

// A loop with no tracks (an idle pose) keeps the same clock as one with tracks, both ways and
// over steps spanning many passes; a stopped player leaves the tree's passes until it plays.
TEST_F(Animations, AnEmptyLoopKeepsTheClockOfAFullOne) {
    auto [t, full] = rig(root());
    auto* empty = t->add_new<AnimationPlayer>("Empty");
    full->add_animation("loop", make_anim(0.3, true, {}));
    // This one has no tracks at all, while the animation from make_anim() still holds a value
    // track and a method track without keys.
    auto bare = std::make_shared<Animation>();
    bare->length = 0.3;
    bare->loop = true;
    empty->add_animation("loop", bare);
    // The speed of 25 with the step of 4.0 covers 100 s, over 300 passes of 0.3 s in one call.
    for (double speed : {1.0, -1.0, 25.0}) {
        full->play("loop", speed);
        empty->play("loop", speed);
        for (double step : {1.0 / 60, 0.07, 0.3, 4.0, 1e-4}) {
            full->advance(step);
            empty->advance(step);
            // The positions are compared exactly, not with a tolerance. A shortcut for loops
            // without tracks has to round just as the full path does, or the two clocks would
            // drift apart over many steps.
            ASSERT_EQ(empty->get_current_animation_position(), full->get_current_animation_position())
                << speed << " " << step;
        }
    }
    empty->stop();
    EXPECT_FALSE(empty->is_processing());
    empty->play("loop");
    EXPECT_TRUE(empty->is_processing());
    eng.step_ticks(1);
    EXPECT_GT(empty->get_current_animation_position(), 0);
}
