/*
 * Runs small coroutines on an owner node and reads from the journal how far each of them got. A
 * task runs at once up to its first wait; a signal emission or an engine tick then resumes it, and
 * freeing the owner or cancelling the handle ends it for good. The coroutines write to the same
 * journal as the probe nodes, so the order between signal handlers and resumed tasks can be
 * checked too. The waits are tried with signals, frames and seconds, under time scale and pause.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.hpp"
#include "probe.hpp"

using namespace engine;

using Coroutines = SceneFixture;

namespace {

void note(const std::string& s) { Probe::journal().push_back(s); }

// The tag is taken by value, so its copy lives in the coroutine's frame. A reference could dangle
// by the time the task resumes. The source is a plain pointer and is not kept alive by the wait.
Task<> wait_poke(Object* src, std::string tag) {
    note("start " + tag);
    auto args = co_await wait_signal(src, "poked");
    // A signal emitted without arguments gives an empty list, so the first one is read only after
    // checking.
    note("resumed " + tag + " " + (args.empty() ? std::string() : args[0].to_string()));
}

Task<> wait_named(Object* src, std::string signal) {
    note("start");
    co_await wait_signal(src, signal);
    note("after the wait");
}

// Shows that a failed wait ends the whole chain: when the inner task stops at an unknown signal,
// the line after this await must not run either.
Task<> waits_in_a_sub_task(Object* src) {
    co_await wait_named(src, "pokd");
    note("after the sub task");
}

Task<int> sub_task() {
    co_await wait_frames(1);
    co_return 41;
}

Task<> awaits_sub() {
    int v = co_await sub_task();
    note("sub gave " + std::to_string(v + 1));
}

Task<> sleeper(double t, uint32_t flags = WAIT_DEFAULT) {
    co_await wait_seconds(t, flags);
    note("woke");
}

Task<> frame_waiter(int n) {
    co_await wait_frames(n);
    note("frames done");
}

}  // namespace

// A node whose bound method is itself a coroutine, so that it can be started through call() by
// name.
class Seq : public Node {
    VCLASS(Seq, Node)
public:
    static void bind(ClassBuilder<Seq>& b) { b.method("run", &Seq::run); }
    Task<> run() {
        co_await wait_frames(1);
        done = true;
    }
    bool done = false;
};
VREGISTER(Seq)

TEST_F(Coroutines, RunsSynchronouslyUntilTheFirstWaitAndWaitersResumeInOrder) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* owner = root()->add_child(probe("Owner"));
    // A scene-file style connection made before the waits comes first.
    src->connect("poked", owner, "on_signal");
    owner->start(wait_poke(src, "first"));
    owner->start(wait_poke(src, "second"));
    // Both first lines are there before any tick or emission, which shows that start() runs the
    // body directly up to the wait.
    EXPECT_EQ(journal(), (std::vector<std::string>{"start first", "start second"}));
    // The ordinary connection was made first and answers first; the waiting tasks follow in the
    // order they began to wait. Each wait is used up by one emission.
    src->emit_signal("poked", 1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"start first", "start second", "signal Owner 1", "resumed first 1",
                                                   "resumed second 1"}));
    journal().clear();
    src->emit_signal("poked", 2);  // nobody waits any more
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal Owner 2"}));
}

TEST_F(Coroutines, AnEmissionBeforeTheWaitIsLost) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* owner = root()->add_child(probe("Owner"));
    src->emit_signal("poked", 0);
    owner->start(wait_poke(src, "late"));
    // The task still counts as running after the earlier emission, so signals are not stored for
    // later waiters.
    EXPECT_EQ(owner->get_running_task_count(), 1);
    src->emit_signal("poked", 1);
    EXPECT_EQ(owner->get_running_task_count(), 0);
}

TEST_F(Coroutines, FreeingTheOwnerDestroysItsTasksWhichNeverResume) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* owner = root()->add_child(probe("Owner"));
    owner->start(wait_poke(src, "doomed"));
    owner->start(sleeper(0.1));
    // Both tasks are suspended here, one on a signal and one on a timer. The emission and the 20
    // ticks that follow would wake both, as 0.1 s is only 6 ticks.
    owner->free();
    src->emit_signal("poked", 1);
    eng.step_ticks(20);
    EXPECT_EQ(journal(), (std::vector<std::string>{"start doomed"}));
}

// A wait that could never resume ends its task at once, with the class and the signal named,
// instead of hanging for good.
TEST_F(Coroutines, WaitingOnAnUndeclaredSignalOrANullSourceEndsTheTaskAtOnce) {
    Probe* src = root()->add_child(probe("Src"));
    Probe* owner = root()->add_child(probe("Owner"));
    struct Case {
        const char* what;
        std::function<Task<>()> task;
        const char* logged;
    };
    // Each case holds a function rather than a task, so that the coroutine is created only when
    // its turn comes.
    const Case cases[] = {
        {"misspelt", [&] { return wait_named(src, "pokd"); }, "Probe has no signal \"pokd\""},
        {"null source", [&] { return wait_named(nullptr, "poked"); }, "null object has no signal \"poked\""},
        {"inside a sub task", [&] { return waits_in_a_sub_task(src); }, "Probe has no signal \"pokd\""},
    };
    for (const Case& c : cases) {
        journal().clear();
        log::Capture cap;
        TaskHandle h = owner->start(c.task());
        EXPECT_FALSE(h.is_running()) << c.what;
        EXPECT_EQ(owner->get_running_task_count(), 0) << c.what;
        EXPECT_TRUE(cap.contains(c.logged)) << c.what;
        EXPECT_TRUE(cap.contains("/root/Owner")) << c.what << ": the log names the task's node";
        // Emits the signal that does exist and lets two ticks pass, to catch a task that was left
        // waiting. The journal must stay at "start", without the lines after either wait.
        src->emit_signal("poked", 1);
        eng.step_ticks(2);
        EXPECT_EQ(journal(), (std::vector<std::string>{"start"})) << c.what;
    }
    // A later wait in a sequence fails as soon as it is reached.
    journal().clear();
    // The source is passed as a parameter and not captured. Parameters are copied into the
    // coroutine's frame, whereas captures live in the lambda object, which is gone by the end of
    // this statement, long before the task resumes.
    owner->start([](Object* s) -> Task<> {
        co_await wait_frames(1);
        note("waited a frame");
        co_await wait_signal(s, "tree_exitting");
        note("never");
    }(src));
    eng.step(1.0 / 60.0);
    EXPECT_EQ(journal(), (std::vector<std::string>{"waited a frame"}));
    EXPECT_EQ(owner->get_running_task_count(), 0);
}

TEST_F(Coroutines, CancelHandleEndsASequenceForGood) {
    Probe* owner = root()->add_child(probe("Owner"));
    TaskHandle h = owner->start(sleeper(0.05));
    EXPECT_TRUE(h.is_running());
    h.cancel();
    EXPECT_FALSE(h.is_running());
    // Ten ticks are well past the 0.05 s the sleeper asked for, so an uncancelled task would have
    // woken.
    eng.step_ticks(10);
    EXPECT_TRUE(journal().empty());
}

TEST_F(Coroutines, AwaitingAnotherTaskGivesItsValue) {
    Probe* owner = root()->add_child(probe("Owner"));
    owner->start(awaits_sub());
    EXPECT_TRUE(journal().empty());
    // One tick is enough for both levels: the sub task returns 41 and the waiting task goes on in
    // the same tick, adding 1.
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"sub gave 42"}));
}

TEST_F(Coroutines, TimedWaitsFollowTimeScaleAndPauseFrameWaitsDoNot) {
    struct Case {
        double scale;
        bool paused;
        PauseMode mode;
        uint32_t flags;
        int ticks_to_wake;  // -1: not within 60 ticks
    };
    // The sleeper waits 0.5 s, 30 ticks at normal speed. At scale 0.5 each tick counts half, which
    // makes 60, unless the wait is unscaled.
    const Case cases[] = {
        {1.0, false, PauseMode::INHERIT, WAIT_DEFAULT, 30},  // 0.5 s
        {0.5, false, PauseMode::INHERIT, WAIT_DEFAULT, 60},  // half speed: twice the ticks
        {0.5, false, PauseMode::INHERIT, WAIT_UNSCALED, 30},
        {1.0, true, PauseMode::INHERIT, WAIT_DEFAULT, -1},  // stops under the pause
        {1.0, true, PauseMode::PROCESS, WAIT_DEFAULT, 30},  // unless the owner processes in pause
        {1.0, true, PauseMode::INHERIT, WAIT_IGNORE_PAUSE, 30},
    };
    for (const Case& c : cases) {
        journal().clear();
        Probe* owner = root()->add_child(probe("Owner"));
        owner->set_pause_mode(c.mode);
        eng.set_time_scale(c.scale);
        tree.set_pause(c.paused);
        owner->start(sleeper(0.5, c.flags));
        int woke_at = -1;
        // Stops at 70 ticks, a margin above the slowest case of 60, so a wait held up by the pause
        // ends the loop with -1.
        for (int t = 1; t <= 70 && woke_at < 0; ++t) {
            eng.step_ticks(1);
            if (!journal().empty()) woke_at = t;
        }
        if (c.ticks_to_wake < 0) {
            EXPECT_EQ(woke_at, -1) << c.scale << " " << c.paused;
        } else {
            EXPECT_NEAR(woke_at, c.ticks_to_wake, 1) << c.scale << " " << c.paused << " " << c.flags;
        }
        // Pause and time scale belong to the shared tree and engine, so they are put back before
        // the next case.
        tree.set_pause(false);
        eng.set_time_scale(1.0);
        owner->free();
    }
    // Frame waits resume under the pause whatever the owner's mode.
    journal().clear();
    Probe* owner = root()->add_child(probe("Owner2"));
    tree.set_pause(true);
    owner->start(frame_waiter(2));
    eng.step_ticks(1);
    EXPECT_TRUE(journal().empty());
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"frames done"}));
}

TEST_F(Coroutines, CoroutineMethodsCalledByNameAreOwnedByTheirObject) {
    Seq* s = root()->add_child(std::make_unique<Seq>());
    s->call("run");
    // Nobody holds the result of call(), yet the task is alive: the object it was called on has
    // taken it over.
    EXPECT_EQ(s->get_running_task_count(), 1);
    EXPECT_FALSE(tree.describe_waits().empty());
    eng.step_ticks(1);
    EXPECT_TRUE(s->done);
}
