/*
 * Runs the Effects singleton, mostly loaded from its real scene, and checks what callers see of
 * it: signals, animation players, time scale, colours and spawned nodes. A test calls a method,
 * steps the engine frame by frame and compares the recorded signals and animation ends with the
 * expected order. An Actor node owns the coroutines and most signal connections, so cancelling its
 * tasks or removing it cuts them off. Code that waits for a signal must already be waiting when it
 * is sent, which is why many tests look at the state right after a call and again after a step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "effects_fixture.hpp"
#include "engine/canvas/node2d.hpp"
#include "engine/gui/control.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/tween.hpp"
#include "game/global/EffectsCache.hpp"
#include "game/global/EffectsEnvironment.hpp"

using engine::AnimationPlayer;
using engine::Array;
using engine::Variant;
using game::Effects;

namespace {

// A member of "softpause" that records what it was told.
class SoftpauseProbe : public engine::Node {
    VCLASS(SoftpauseProbe, engine::Node)
public:
    // The method is bound under its name because a soft pause reaches the group members by that
    // name. A plain node in the group has no such method and is passed over.
    static void bind(engine::ClassBuilder<SoftpauseProbe>& b) {
        b.method("set_softpause", &SoftpauseProbe::set_softpause);
    }
    void set_softpause(bool on) { calls.push_back(on); }
    // Each call is kept, repeats included, so a test can tell one "on" from two.
    std::vector<bool> calls;
};

// Owns the coroutines of a test: firers and listeners of the event bus.
class Actor : public engine::Node {
    VCLASS(Actor, engine::Node)
};

// The order is brightness, contrast, saturation, the same as in env_adjustment(), so the two
// arrays can be compared value by value.
Array adjustment(double b, double c, double s) {
    Array a;
    a.push_back(b);
    a.push_back(c);
    a.push_back(s);
    return a;
}

}  // namespace

VREGISTER(SoftpauseProbe)
VREGISTER(Actor)

class EffectsTest : public EffectsFixture {
protected:
    // Both listeners belong to the actor and vanish with it. A test that replaces the actor and
    // still needs `signals` has to connect them again.
    void SetUp() override {
        fx = add_effects();
        ASSERT_NE(fx, nullptr);
        ASSERT_NE(fx->get_environment_node(), nullptr) << "the real Effects scene did not load";
        actor = tree().get_root()->add_new<Actor>("Actor");
        fx->connect_fn(Effects::TRANSITION_IN_FINISHED, actor,
                       [this](const Variant*, int) { signals.push_back("in"); });
        fx->connect_fn(Effects::TRANSITION_OUT_FINISHED, actor,
                       [this](const Variant*, int) { signals.push_back("out"); });
    }

    AnimationPlayer* player(const std::string& path) { return fx->player_of(path); }
    // Records every end the player reports.
    std::vector<std::string>& watch(const std::string& path) {
        // The listener keeps a reference to this list. Watching further players does not move it,
        // since map entries stay where they are, but finished.clear() destroys it. The actor that
        // owns the connection must therefore be gone before the player reports again.
        auto& ends = finished[path];
        player(path)->connect_fn("animation_finished", actor,
                                 [&ends](const Variant* a, int n) { ends.push_back(n ? a[0].to_string() : ""); });
        return ends;
    }
    game::EffectsEnvironment& env() { return *fx->get_environment_node(); }
    Array env_adjustment() { return adjustment(env().get_brightness(), env().get_contrast(), env().get_saturation()); }

    // The tree owns both nodes; these pointers are borrowed and end with the node.
    Effects* fx = nullptr;
    Actor* actor = nullptr;
    std::vector<std::string> signals;
    std::map<std::string, std::vector<std::string>> finished;
};

// A failed ASSERT leaves only this function, not the test that called it, and it can stand here
// only because the function returns void.
static void expect_adjustment(const Array& got, const Array& want) {
    ASSERT_EQ(got.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i].to_float(), want[i].to_float(), 1e-5) << "value " << i;
}

// ------------------------------------------------------------------ story event bus

TEST_F(EffectsTest, AWaiterResumesAtTheNextFinishOfAnyEvent) {
    // The three names are the event that was fired, a different one and an empty one: a plain wait
    // on the signal does not look at the name.
    for (const char* finished_name : {"draw_monkey", "ghost_play_solo", ""}) {
        std::vector<std::string> resumed;
        // The coroutine gets what it needs as parameters, not captures. The lambda object is gone
        // at the end of this statement, while parameters live on in the coroutine's frame.
        // Whatever is passed by reference must still outlive the wait.
        actor->start([](Effects* bus, std::vector<std::string>& out) -> engine::Task<void> {
            bus->trigger_event("draw_monkey", Variant());
            engine::VariantList args = co_await engine::wait_signal(bus, Effects::EVENT_FINISHED);
            out.push_back(args.empty() ? "?" : args[0].to_string());
        }(fx, resumed));
        // A frame that passes without a finish must not release the waiter.
        eng->step(engine::Engine::TICK);
        EXPECT_TRUE(resumed.empty()) << "nothing has finished yet";
        // The waiter resumes inside finish_event: the result is checked on the next line with no
        // step between.
        fx->finish_event(finished_name);
        ASSERT_EQ(resumed.size(), 1u) << finished_name;
        EXPECT_EQ(resumed[0], finished_name) << "the name travels with the signal";
        fx->finish_event("draw_monkey");
        EXPECT_EQ(resumed.size(), 1u) << "a waiter resumes once";
    }
}

// A handler that finishes before its first wait releases nobody: the firer begins to wait only
// once trigger_event has returned. One that waits first releases the firer.
TEST_F(EffectsTest, AFinishThatComesBeforeTheWaitIsLost) {
    struct Row {
        bool handler_waits_a_frame;
        int frames_until_released;  // -1: still waiting after 5 frames
    };
    // Row one finishes inside trigger_event, before the firer reaches its co_await, and so never
    // releases it. In row two the handler resumes in the first frame and its finish releases the
    // firer in that same frame, hence 1.
    for (const Row& row : {Row{false, -1}, Row{true, 1}}) {
        Actor* handler = tree().get_root()->add_new<Actor>("Handler");
        const bool waits = row.handler_waits_a_frame;
        fx->connect_fn(Effects::EVENT_TRIGGERED, handler, [handler, waits, this](const Variant* a, int) {
            // The signal carries every event of the bus, so a listener has to pick out its own by
            // name.
            if (a[0].to_string() != "lower_dino_platform_1") return;
            if (!waits) {
                fx->finish_event("lower_dino_platform_1");
                return;
            }
            handler->start([](Effects* bus) -> engine::Task<void> {
                co_await engine::wait_frames(1);
                bus->finish_event("lower_dino_platform_1");
            }(fx));
        });
        bool released = false;
        actor->start([](Effects* bus, bool& out) -> engine::Task<void> {
            bus->trigger_event("lower_dino_platform_1");
            co_await engine::wait_signal(bus, Effects::EVENT_FINISHED);
            out = true;
        }(fx, released));
        int frames = 0;
        // The limit of five frames ends the loop for the row in which the firer is never released.
        while (!released && frames < 5) {
            eng->step(engine::Engine::TICK);
            ++frames;
        }
        EXPECT_EQ(released ? frames : -1, row.frames_until_released) << "handler waits: " << waits;
        // Freeing the handler drops its connection, so the next row has one handler, not two.
        // Cancelling the tasks ends a firer that still waits and holds a reference to `released`,
        // which goes out of scope here.
        handler->free();
        actor->cancel_tasks();
    }
}

TEST_F(EffectsTest, ListenersRunInConnectionOrderUpToTheirFirstWait) {
    std::vector<std::string> order;
    Actor* first = tree().get_root()->add_new<Actor>("First");
    Actor* second = tree().get_root()->add_new<Actor>("Second");
    // The listener is an ordinary function that starts a coroutine. The coroutine runs at once up
    // to its first wait, then control goes back to the bus, which calls the next listener.
    fx->connect_fn(Effects::EVENT_TRIGGERED, first, [&order, first](const Variant* a, int n) {
        ASSERT_EQ(n, 2);
        EXPECT_EQ(a[1].to_int(), 7) << "args reach the listener";
        first->start([](std::vector<std::string>& o) -> engine::Task<void> {
            o.push_back("first until its wait");
            co_await engine::wait_frames(1);
            o.push_back("first after its wait");
        }(order));
    });
    fx->connect_fn(Effects::EVENT_TRIGGERED, second, [&order](const Variant*, int) { order.push_back("second"); });
    fx->trigger_event("start_race", Variant(int64_t(7)));
    order.push_back("firer");
    eng->step(engine::Engine::TICK);
    // Only the part after the wait needs a frame. The first three entries are made before
    // trigger_event's caller goes on to step the engine.
    EXPECT_EQ(order, (std::vector<std::string>{"first until its wait", "second", "firer", "first after its wait"}));
}

TEST_F(EffectsTest, AnEventNobodyKnowsIsOneLogLine) {
    engine::log::Capture log;
    fx->trigger_event("no_one_listens");
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains("event triggered: no_one_listens")) << log.text();
    // Clearing the capture makes the count below cover the finish alone.
    log.clear();
    fx->finish_event("no_one_listens");
    EXPECT_EQ(log.lines(), 2) << "the finish and, in a debug build, that nobody waits for it:\n" << log.text();
    EXPECT_TRUE(log.contains("event finished: no_one_listens")) << log.text();
}

TEST_F(EffectsTest, AWaitByNamePassesOverTheFinishesOfOtherEvents) {
    bool resumed = false;
    // Unlike a wait on the bare signal, this one keeps waiting until the finish carries its own
    // name.
    actor->start([](Effects* bus, bool& out) -> engine::Task<void> {
        bus->trigger_event("draw_monkey", Variant());
        co_await bus->wait_event_finished("draw_monkey");
        out = true;
    }(fx, resumed));
    // The count is already 1 with no step taken, because start() runs the coroutine up to its wait
    // at once.
    EXPECT_EQ(fx->get_named_waits("draw_monkey"), 1);
    fx->finish_event("ghost_play_solo");
    fx->finish_event("");
    EXPECT_FALSE(resumed);
    fx->finish_event("draw_monkey");
    EXPECT_TRUE(resumed);
    EXPECT_EQ(fx->get_named_waits("draw_monkey"), 0);

    // A wait whose owner stops it counts no more.
    actor->start([](Effects* bus) -> engine::Task<void> { co_await bus->wait_event_finished("draw_hare"); }(fx));
    EXPECT_EQ(fx->get_named_waits("draw_hare"), 1);
    // Cancelling ends the wait without any finish, so the count has to fall on this path as well
    // as on the normal one.
    actor->cancel_tasks();
    EXPECT_EQ(fx->get_named_waits("draw_hare"), 0);
}

// A finish that nobody waits for is lost; a debug build says so, naming the event.
TEST_F(EffectsTest, AFinishNobodyWaitsForIsAnErrorInDebugBuilds) {
    enum Wait { NONE, PLAIN, SAME_NAME, OTHER_NAME };
    struct Row {
        Wait wait;
        bool error;
    };
    // A plain wait counts as a waiter for any name, while a wait by name counts only for its own.
    // With OTHER_NAME somebody is waiting, yet the finish is still reported as lost.
    for (const Row& row : {Row{NONE, true}, Row{PLAIN, false}, Row{SAME_NAME, false}, Row{OTHER_NAME, true}}) {
        if (row.wait == PLAIN)
            actor->start([](Effects* bus) -> engine::Task<void> {
                co_await engine::wait_signal(bus, Effects::EVENT_FINISHED);
            }(fx));
        if (row.wait == SAME_NAME || row.wait == OTHER_NAME)
            actor->start([](Effects* bus, const char* name) -> engine::Task<void> {
                co_await bus->wait_event_finished(name);
            }(fx, row.wait == SAME_NAME ? "show_painter_switch" : "ghost_play_solo"));
        // The capture starts after the waits are set up, so it holds only what the finish writes.
        engine::log::Capture log;
        fx->finish_event("show_painter_switch");
        EXPECT_EQ(log.contains("the event show_painter_switch finished while nobody waits for it"), row.error)
            << "wait " << row.wait << ": " << log.text();
        // In the OTHER_NAME row the coroutine is still waiting here; cancelling leaves each row
        // with no waiters from the one before.
        actor->cancel_tasks();
    }
}

// ------------------------------------------------------------------ soft pause

TEST_F(EffectsTest, SoftPauseCallsEveryMemberAndTheLastCallWins) {
    struct Row {
        std::vector<bool> calls;
        bool flag_after;
    };
    // The soft pause is a flag, not a counter: two calls with true are undone by a single false,
    // as the second row shows. The flag is not reset between rows, so the second row starts with
    // it on, and still only the last call decides.
    const Row rows[] = {
        {{true}, true},
        {{true, true, false}, false},
        {{true, false, true}, true},
        {{false}, false},
    };
    for (const Row& row : rows) {
        auto* a = tree().get_root()->add_new<SoftpauseProbe>("A");
        // A member without set_softpause between two that have it stops nothing.
        auto* plain = tree().get_root()->add_new<engine::Node>("Plain");
        auto* b = tree().get_root()->add_new<SoftpauseProbe>("B");
        for (engine::Node* n : {static_cast<engine::Node*>(a), plain, static_cast<engine::Node*>(b)})
            n->add_to_group(Effects::GROUP_SOFTPAUSE);
        for (bool on : row.calls) fx->set_softpause(on);
        EXPECT_EQ(fx->softpause_active, row.flag_after);
        EXPECT_EQ(a->calls, row.calls) << "every call is passed on, also when the flag stays";
        EXPECT_EQ(b->calls, row.calls);
        // The probes of this row leave the group here; otherwise the next row would call them too.
        for (engine::Node* n : {static_cast<engine::Node*>(a), plain, static_cast<engine::Node*>(b)}) n->free();
    }
}

TEST_F(EffectsTest, AMemberThatJoinsDuringASoftPauseIsNotTold) {
    fx->set_softpause(true);
    // The new member gets no call for the pause that is already on. It could learn of it only from
    // softpause_active.
    auto* late = tree().get_root()->add_new<SoftpauseProbe>("Late");
    late->add_to_group(Effects::GROUP_SOFTPAUSE);
    EXPECT_TRUE(late->calls.empty());
    fx->set_softpause(false);
    // The member hears "off" without ever having heard "on", so a set_softpause method must bear a
    // false that no true came before.
    EXPECT_EQ(late->calls, std::vector<bool>{false});
}

TEST_F(EffectsTest, MicroSoftPauseEndsAfterItsTimeWhoeverSetItMeanwhile) {
    auto* probe = tree().get_root()->add_new<SoftpauseProbe>("Probe");
    probe->add_to_group(Effects::GROUP_SOFTPAUSE);
    fx->micro_softpause(2.0);
    EXPECT_TRUE(fx->softpause_active);
    step_seconds(1.0);
    // This call at 1.0 s neither extends nor cancels the running time. The pause is still on at
    // 1.95 s and off at 2.05 s; had the call restarted the 2.0 s, it would have lasted until 3.0
    // s.
    fx->set_softpause(true);
    step_seconds(0.95);
    EXPECT_TRUE(fx->softpause_active);
    step_seconds(0.1);
    EXPECT_FALSE(fx->softpause_active);
    // The probe is told about the call in the middle as well, although the flag was already on.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, true, false}));
}

// ------------------------------------------------------------------ transitions

// Each kind plays its covering and its uncovering on its own player, and each signal comes
// once, only after the animation it waits for has ended.
TEST_F(EffectsTest, EveryKindCoversAndUncoversWithItsAnimations) {
    struct Row {
        int kind;
        const char* in_player;
        std::vector<std::string> in_ends;  // what the player has reported once covered
        const char* out_player;
        std::vector<std::string> out_ends;  // what it has reported once uncovered
    };
    // Only the elevators play three animations: the fall runs after the covering has been
    // signalled and must end before the uncovering. The dandelion kinds and the unknown kind 42
    // use the animations of a regular transition.
    const Row rows[] = {
        {Effects::REGULAR,
         "Environment/AnimationPlayer",
         {"transitionIn"},
         "Environment/AnimationPlayer",
         {"transitionIn", "transitionOut"}},
        {Effects::SLOW,
         "Environment/AnimationPlayer",
         {"transitionIn_slow"},
         "Environment/AnimationPlayer",
         {"transitionIn_slow", "transitionOut_slow"}},
        {Effects::TELEPORT, "Teleport", {"transitionIn"}, "Teleport", {"transitionIn", "transitionOut"}},
        {Effects::ELEVATOR_UP,
         "Elevator",
         {"transitionIn_up"},
         "Elevator",
         {"transitionIn_up", "transitionFall_up", "transitionOut_up"}},
        {Effects::ELEVATOR_DOWN,
         "Elevator",
         {"transitionIn_down"},
         "Elevator",
         {"transitionIn_down", "transitionFall_down", "transitionOut_down"}},
        {Effects::DANDELION_UP,
         "Environment/AnimationPlayer",
         {"transitionIn"},
         "Environment/AnimationPlayer",
         {"transitionIn", "transitionOut"}},
        {Effects::DANDELION_DOWN,
         "Environment/AnimationPlayer",
         {"transitionIn"},
         "Environment/AnimationPlayer",
         {"transitionIn", "transitionOut"}},
        {Effects::PIXEL, "PixelShader", {"transition_in"}, "PixelShader", {"transition_in", "transition_out"}},
        {Effects::GLOW,
         "Environment/GlowPlayer",
         {"transitionIn_glow"},
         "Environment/GlowPlayer",
         {"transitionIn_glow", "transitionOut_glow"}},
        {42,
         "Environment/AnimationPlayer",
         {"transitionIn"},
         "Environment/AnimationPlayer",
         {"transitionIn", "transitionOut"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        // The lists can be cleared here because the actor whose listeners wrote to them was
        // removed at the end of the previous round.
        finished.clear();
        signals.clear();
        // One list serves both halves of the transition. That works because each row names the
        // same player for covering and uncovering.
        std::vector<std::string>& ends = watch(row.in_player);
        // These copies are taken at the moment a signal arrives. A signal sent before its
        // animation had ended would find the list one entry short, which a look at the list after
        // the wait could miss.
        std::vector<std::string> ends_at_in, ends_at_out;
        uint64_t in_id =
            fx->connect_fn(Effects::TRANSITION_IN_FINISHED, actor, [&](const Variant*, int) { ends_at_in = ends; });
        uint64_t out_id =
            fx->connect_fn(Effects::TRANSITION_OUT_FINISHED, actor, [&](const Variant*, int) { ends_at_out = ends; });

        fx->transition_in(row.kind);
        EXPECT_EQ(player(row.in_player)->get_current_animation(), row.in_ends.back());
        EXPECT_TRUE(signals.empty()) << "the call returns at its first wait";
        ASSERT_TRUE(step_until([&] { return !signals.empty(); }));
        EXPECT_EQ(ends_at_in, row.in_ends);
        // The extra half second gives a wrongly repeated signal time to show up; the exact list of
        // signals is compared at the end. For an elevator it also lets the fall get under way.
        step_seconds(0.5);
        fx->transition_out(row.kind);
        ASSERT_TRUE(step_until([&] { return signals.size() == 2; }));
        EXPECT_EQ(ends_at_out, row.out_ends);
        step_seconds(0.5);
        EXPECT_EQ(signals, (std::vector<std::string>{"in", "out"}));

        // Both listeners refer to variables of this round, so they have to be disconnected before
        // those go out of scope.
        fx->disconnect_id(Effects::TRANSITION_IN_FINISHED, in_id);
        fx->disconnect_id(Effects::TRANSITION_OUT_FINISHED, out_id);
        // A fresh actor: the old one takes its connections with it.
        tree().get_root()->remove_child(actor).reset();
        actor = tree().get_root()->add_new<Actor>("Actor");
        fx->connect_fn(Effects::TRANSITION_IN_FINISHED, actor,
                       [this](const Variant*, int) { signals.push_back("in"); });
        fx->connect_fn(Effects::TRANSITION_OUT_FINISHED, actor,
                       [this](const Variant*, int) { signals.push_back("out"); });
    }
}

TEST_F(EffectsTest, TheTeleportCoveringFliesThePaperPlaneAndTheElevatorDressesTheDummy) {
    // The two coverings overlap on purpose. They use different players, so neither replaces the
    // other and each sends its own signal, which is why the wait below is for two.
    fx->transition_in(Effects::TELEPORT);
    EXPECT_EQ(player("Teleport/PaperPlane")->get_current_animation(), "fly");
    fx->transition_in(Effects::ELEVATOR_DOWN);
    EXPECT_EQ(player("Elevator/VessaDummy")->get_current_animation(), "fall_loop");
    auto* hair = fx->get_node_as<engine::Sprite>("Elevator/VessaDummy/Hair");
    ASSERT_NE(hair, nullptr);
    ASSERT_NE(hair->get_texture(), nullptr);
    EXPECT_NE(hair->get_texture()->get_path().find("VessasHair_black.png"), std::string::npos)
        << "no save: the switches read as black";
    ASSERT_TRUE(step_until([&] { return signals.size() == 2; }));
    // The dummy's animation is a loop and would never end by itself, so the uncovering has to stop
    // it.
    fx->transition_out(Effects::ELEVATOR_DOWN);
    ASSERT_TRUE(step_until([&] { return signals.size() == 3; }));
    EXPECT_FALSE(player("Elevator/VessaDummy")->is_playing()) << "the uncovering stops the dummy's loop";
}

// The uncovering of an elevator waits for a running fall; without one it starts at once.
TEST_F(EffectsTest, AnElevatorUncoveringWaitsForTheFall) {
    AnimationPlayer* elevator = player("Elevator");
    fx->transition_in(Effects::ELEVATOR_DOWN);
    // When the covering's signal arrives the fall has already begun, so the player never seems
    // idle between the two.
    ASSERT_TRUE(step_until([&] { return !signals.empty(); }));
    ASSERT_EQ(elevator->get_current_animation(), "transitionFall_down");
    fx->transition_out(Effects::ELEVATOR_DOWN);
    EXPECT_EQ(elevator->get_current_animation(), "transitionFall_down") << "the fall plays on";
    // Stepping until the fall is over and then reading the animation shows that the uncovering
    // follows directly.
    ASSERT_TRUE(step_until([&] { return elevator->get_current_animation() != "transitionFall_down"; }));
    EXPECT_EQ(elevator->get_current_animation(), "transitionOut_down");

    ASSERT_TRUE(step_until([&] { return signals.size() == 2; }));
    // The earlier uncovering has ended and nothing is falling now. The call goes straight to its
    // animation, even though no covering of this kind came before.
    fx->transition_out(Effects::ELEVATOR_UP);
    EXPECT_EQ(elevator->get_current_animation(), "transitionOut_up") << "no fall: the uncovering starts at once";
}

// At the world start reset() begins a regular uncovering and the first covering replaces it
// on the same player: both sequences end with the covering, the uncovering's first.
TEST_F(EffectsTest, ACoveringThatReplacesAnUncoveringEndsBoth) {
    // The frame number is kept with the name, so the test can tell the same frame from two frames
    // in a row.
    std::vector<std::pair<std::string, uint64_t>> when;
    fx->connect_fn(Effects::TRANSITION_IN_FINISHED, actor,
                   [&](const Variant*, int) { when.emplace_back("in", tree().get_frame()); });
    fx->connect_fn(Effects::TRANSITION_OUT_FINISHED, actor,
                   [&](const Variant*, int) { when.emplace_back("out", tree().get_frame()); });
    // No frame runs between the two calls, so the covering takes the player over before the
    // uncovering has moved at all. The uncovering still waits for an end on that player, and the
    // covering's end serves both.
    fx->reset();
    fx->transition_in();
    ASSERT_TRUE(step_until([&] { return when.size() == 2; }));
    EXPECT_EQ(when[0].first, "out");
    EXPECT_EQ(when[1].first, "in");
    EXPECT_EQ(when[0].second, when[1].second) << "one end releases both";
    EXPECT_NEAR(env().get_brightness(), 1.0, 1e-6);
}

TEST_F(EffectsTest, TransitionsRunWhileTheTreeIsPaused) {
    tree().set_pause(true);
    fx->transition_in(Effects::SLOW);
    // Were the player to stop with the tree, no signal would come. The limit of 400 frames then
    // fails the test sooner than the default of 2000.
    ASSERT_TRUE(step_until([&] { return !signals.empty(); }, 400));
    fx->transition_out(Effects::SLOW);
    ASSERT_TRUE(step_until([&] { return signals.size() == 2; }, 400));
}

// ------------------------------------------------------------------ teleport positions

TEST_F(EffectsTest, TheElevatorOverlayGlidesDuringAFallAndJumpsOtherwise) {
    auto* elevator = fx->get_node_as<engine::Node2D>("Elevator");
    auto* plane = fx->get_node_as<engine::Node2D>("Teleport/PaperPlane");
    const engine::Vector2 target(100, 50);

    // The overlay starts away from the target, so that a jump can be told from standing still.
    elevator->set_position({300, 200});
    fx->set_teleport_positions(target);
    EXPECT_EQ(elevator->get_position(), target) << "no fall: it jumps";
    EXPECT_EQ(plane->get_position(), target);

    fx->transition_in(Effects::ELEVATOR_DOWN);
    // The covering's signal marks the start of the fall, and only during a fall does the overlay
    // glide.
    ASSERT_TRUE(step_until([&] { return !signals.empty(); }));
    elevator->set_position({300, 200});
    const engine::Vector2 start = elevator->get_position();
    fx->set_teleport_positions(target);
    EXPECT_EQ(plane->get_position(), target) << "the paper plane always jumps";
    // The call itself does not move the overlay; the glide starts with the next frame.
    EXPECT_EQ(elevator->get_position(), start);
    step_seconds(1.0);
    const engine::Vector2 half = elevator->get_position();
    // Halfway from 300 to 100 is 200, and from 200 to 50 is 125. The curve is steepest there: x
    // moves about 157 px per second, so the 3 px allow for roughly 0.02 s of difference in timing.
    EXPECT_NEAR(half.x, 200, 3) << "sine in-out: halfway after half the time";
    EXPECT_NEAR(half.y, 125, 3);
    // Together this makes 2.05 s, just past the glide's 2 s.
    step_seconds(1.05);
    EXPECT_NEAR(elevator->get_position().x, target.x, 1e-6);
    EXPECT_NEAR(elevator->get_position().y, target.y, 1e-6);
}

// ------------------------------------------------------------------ adjustment and flashes

TEST_F(EffectsTest, AnAdjustmentStaysThroughLaterUncoveringsUntilReset) {
    // The new look is not set at once: a regular uncovering leads to it, so "out" arrives without
    // an "in" before it.
    fx->change_adjustment(adjustment(1.0, 8.0, 0.2));
    ASSERT_TRUE(step_until([&] { return !signals.empty(); }));
    EXPECT_EQ(signals, std::vector<std::string>{"out"}) << "applied by a regular uncovering";
    expect_adjustment(env_adjustment(), adjustment(1.0, 8.0, 0.2));

    // Both kinds change the picture on the way, and both have to end at the stored adjustment
    // rather than at 1, 1, 1.
    for (int kind : {int(Effects::REGULAR), int(Effects::SLOW)}) {
        signals.clear();
        fx->transition_in(kind);
        ASSERT_TRUE(step_until([&] { return !signals.empty(); }));
        fx->transition_out(kind);
        ASSERT_TRUE(step_until([&] { return signals.size() == 2; }));
        expect_adjustment(env_adjustment(), adjustment(1.0, 8.0, 0.2));
    }
    signals.clear();
    fx->reset();
    ASSERT_TRUE(step_until([&] { return !signals.empty(); }));
    expect_adjustment(env_adjustment(), adjustment(1, 1, 1));
    // The stored value is checked as well as the visible one; later uncoverings and flashes return
    // to what is stored.
    expect_adjustment(fx->current_adjustment, adjustment(1, 1, 1));
}

TEST_F(EffectsTest, AFlashOfAdjustmentReturnsToTheCurrentOne) {
    fx->change_adjustment(adjustment(1.0, 8.0, 0.2));
    // The uncovering that applies the adjustment has to end first, since the flash uses the same
    // player.
    ASSERT_TRUE(step_until([&] { return !signals.empty(); }));
    fx->flash_adjustment(adjustment(0.01, 4, 0.01));
    // The flash shows only after a step. Its brightness starts at 0.01, and the limit of 0.2
    // leaves room for what the first frame already moves back towards 1.0.
    eng->step(engine::Engine::TICK);
    EXPECT_LT(env().get_brightness(), 0.2) << "the flash starts at the given look";
    // Watching starts only now, so the list holds the flash's end and not that of the uncovering
    // before it.
    std::vector<std::string>& ends = watch("Environment/AnimationPlayer");
    ASSERT_TRUE(step_until([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<std::string>{"flash"});
    expect_adjustment(env_adjustment(), adjustment(1.0, 8.0, 0.2));
}

TEST_F(EffectsTest, AColourFlashPlaysAmountTimesAtLeastOnce) {
    struct Row {
        int amount;
        int flashes;
    };
    const engine::Color pink = engine::Color::html("ff295d");
    // An amount of 0 still flashes once; from 1 on, the number of flashes equals the amount.
    for (const Row& row : {Row{2, 2}, Row{0, 1}, Row{1, 1}, Row{3, 3}}) {
        finished.clear();
        std::vector<std::string>& ends = watch("FlashColor");
        fx->flash_color(pink, row.amount);
        auto anim = player("FlashColor")->get_animation("flash");
        // The colour is written into the first key of the animation itself, so it stays there
        // until a later flash writes another.
        EXPECT_EQ(anim->track_get_key_value(0, 0).to_color(), pink);
        // Two seconds are enough for the longest row, three flashes, and would also show one flash
        // too many.
        step_seconds(2.0);
        EXPECT_EQ(int(ends.size()), row.flashes) << "amount " << row.amount;
        EXPECT_FALSE(fx->get_node_as<engine::CanvasItem>("FlashColor")->is_visible()) << "hidden again";
        // Removing the actor cuts its connection to the player before finished.clear() destroys
        // the list that the connection writes to.
        tree().get_root()->remove_child(actor).reset();
        actor = tree().get_root()->add_new<Actor>("Actor");
    }
}

TEST_F(EffectsTest, BordersAndPaintingPlayTheirAnimations) {
    fx->show_borders(true);
    EXPECT_EQ(player("Borders")->get_current_animation(), "show_borders");
    step_seconds(1.0);
    auto* top = fx->get_node_as<engine::Control>("Borders/Top");
    ASSERT_NE(top, nullptr);
    EXPECT_NEAR(top->get_position().y, 0, 1e-6) << "shown";
    // Hiding has no animation of its own: the showing one runs backwards and takes the top bar
    // from y 0 to -24, out of view.
    fx->show_borders(false);
    step_seconds(1.0);
    EXPECT_NEAR(top->get_position().y, -24, 1e-6) << "played backwards: hidden";

    fx->show_painting(true);
    EXPECT_EQ(player("Painting")->get_current_animation(), "show");
    // The painting has a separate animation for hiding, and it replaces the running "show" at
    // once, without a wait.
    fx->show_painting(false);
    EXPECT_EQ(player("Painting")->get_current_animation(), "hide");
}

// ------------------------------------------------------------------ colour grading

TEST_F(EffectsTest, ColourGradingAimsAtTheGradientOfTheId) {
    // The gradient is changed in place, so the same pointer shows the new colours after each
    // change below.
    auto grading = env().get_color_correction();
    ASSERT_NE(grading, nullptr);
    // This is a copy; a reference into the gradient would change along with it.
    const std::vector<engine::Gradient::Point> initial = grading->get_points();

    fx->change_color_mapping(9);
    step_seconds(5.0);
    EXPECT_EQ(fx->color_map, nullptr) << "an unknown id with no earlier target keeps none";
    for (size_t i = 0; i < initial.size(); ++i) EXPECT_EQ(grading->get_color(int(i)), initial[i].color);

    struct Row {
        int id;
        std::shared_ptr<engine::Gradient> target;
    };
    // The rows build on each other, since each change starts from the colours the last one left.
    // Ids 1 and 0 share a gradient. The last row follows 0, so 7 leaves the target as it was, but
    // the change still runs again from 0.
    const Row rows[] = {{2, fx->gradientRain1},
                        {1, fx->gradientRain0},
                        {3, fx->gradientRain2},
                        {0, fx->gradientRain0},
                        {7, fx->gradientRain0}};
    for (const Row& row : rows) {
        fx->change_color_mapping(row.id);
        EXPECT_EQ(fx->color_map, row.target) << "id " << row.id;
        EXPECT_EQ(fx->color_map_lerp, 0.0);
        // The change takes about 4 s, and the extra 0.1 s makes sure that its last step has been
        // applied.
        step_seconds(4.1);
        EXPECT_GE(fx->color_map_lerp, 1.0);
        for (int i = 0; i < 3; ++i) {
            const engine::Color got = grading->get_color(i), want = row.target->get_color(i);
            EXPECT_NEAR(got.r, want.r, 1e-4) << "id " << row.id << " point " << i;
            EXPECT_NEAR(got.b, want.b, 1e-4) << "id " << row.id << " point " << i;
        }
        // One more frame is given before the check that the per-frame work has been switched off.
        eng->step(engine::Engine::TICK);
        EXPECT_FALSE(fx->is_processing()) << "the per-frame step ends with the change";
    }
}

// ------------------------------------------------------------------ hit stop

class HitStopTest : public EffectsTest {
protected:
    // Steps in small frames and records (game time since start, time scale) after each.
    struct Sample {
        double game_time, scale;
    };
    std::vector<Sample> run(double game_seconds) {
        std::vector<Sample> out;
        double gt = 0;
        const double dt = 1.0 / 480.0;
        // The loop counts game time, so it takes more wall time while the scale is low: at 0.4,
        // one second of game time needs 2.5 s of steps. A scale that stayed at 0 would never let
        // it end.
        while (gt < game_seconds) {
            // The scale is read before the step, as the one in force while that step runs; the
            // sample then stores the scale after it.
            gt += dt * eng->get_time_scale();
            eng->step(dt);
            out.push_back({gt, eng->get_time_scale()});
        }
        return out;
    }
    // Gives the first sample at or after t. Past the end it gives the last one, and with no
    // samples -1, a value that no expected scale comes near.
    static double scale_at(const std::vector<Sample>& samples, double t) {
        for (const Sample& s : samples)
            if (s.game_time >= t) return s.scale;
        return samples.empty() ? -1 : samples.back().scale;
    }
};

TEST_F(HitStopTest, TheTimeScaleRampsDownHoldsAndReturnsInGameTime) {
    struct Row {
        double game_time, scale;
    };
    // The scale falls from 1.0 to 0.4 in 0.25 s, so halfway, at 0.125 s, it is 0.7. It holds until
    // about 1.25 s and returns in about 0.3 s, passing 0.7 again at 1.40 s. Had the times run in
    // wall time, the hold would be over much sooner in game time.
    const Row rows[] = {{0.125, 0.7}, {0.25, 0.4}, {0.8, 0.4}, {1.24, 0.4}, {1.40, 0.7}, {1.56, 1.0}, {2.0, 1.0}};
    fx->micro_slowdown();
    std::vector<Sample> samples = run(2.1);
    for (const Row& row : rows)
        EXPECT_NEAR(scale_at(samples, row.game_time), row.scale, 0.02) << "at " << row.game_time << " s";
}

TEST_F(HitStopTest, ALaterHitStopReplacesTheEarlierOne) {
    fx->micro_slowdown(1.0, 0.4);
    run(0.5);
    // The second call comes while the first one holds. run() counts from 0 again, so the times
    // below are measured from this call.
    fx->micro_slowdown(1.0, 0.1);
    std::vector<Sample> samples = run(2.0);
    EXPECT_NEAR(scale_at(samples, 0.25), 0.1, 0.02);
    // This is 1.5 s after the first call, which would by now be nearly back at 1.0. The scale
    // stays at 0.1 only if that return was dropped.
    EXPECT_NEAR(scale_at(samples, 1.0), 0.1, 0.02) << "the first call's return would have ended here";
    EXPECT_NEAR(scale_at(samples, 1.6), 1.0, 0.02);
}

TEST_F(HitStopTest, LeavingTheTreeMidStopRestoresTheTimeScale) {
    fx->micro_slowdown(2.0, 0.2);
    // After 0.8 s of game time the stop has reached its hold, well before the return would begin.
    run(0.8);
    ASSERT_LT(eng->get_time_scale(), 0.5);
    // The time scale belongs to the engine and outlives the singleton. Without the reset on
    // leaving, the game would stay slow, with nothing left to bring it back. From here on `fx`
    // must not be used.
    tree().get_root()->remove_child(fx).reset();
    EXPECT_EQ(eng->get_time_scale(), 1.0);
}

// ------------------------------------------------------------------ warm-up

TEST_F(EffectsTest, TheCacheShowsForOneSecondThenReports) {
    game::EffectsCache* cache = fx->get_effects_cache();
    ASSERT_NE(cache, nullptr);
    // With no children the cache would show nothing, and the timing below would still pass.
    ASSERT_GT(cache->get_child_count(), 0);
    bool done = false;
    cache->connect_fn(game::EffectsCache::ALL_EFFECTS_FINISHED, actor, [&](const Variant*, int) { done = true; });
    EXPECT_FALSE(cache->is_visible());
    cache->activate();
    EXPECT_TRUE(cache->is_visible());
    // The two checks stand at 0.9 s and 1.1 s, on either side of the one second.
    step_seconds(0.9);
    EXPECT_FALSE(done);
    step_seconds(0.2);
    EXPECT_TRUE(done);
    EXPECT_FALSE(cache->is_visible());
}

// A scene that lacks its nodes still answers every call, one frame later, and names what is
// missing once.
TEST_F(EffectsFixture, ABareSingletonStillEmitsItsSignals) {
    // Built directly and not through Effects::create(), the singleton has none of the scene's
    // nodes, so each lookup of a player fails.
    auto* fx = &game::add_singleton(*tree().get_root(), std::make_unique<Effects>());
    int in = 0, out = 0;
    fx->connect_fn(Effects::TRANSITION_IN_FINISHED, fx, [&](const Variant*, int) { ++in; });
    fx->connect_fn(Effects::TRANSITION_OUT_FINISHED, fx, [&](const Variant*, int) { ++out; });
    engine::log::Capture log;
    // Kinds 0 to GLOW are nine calls each way. The covering after the loop brings "in" to ten,
    // while "out" stays at nine.
    for (int kind = 0; kind <= Effects::GLOW; ++kind) {
        fx->transition_in(kind);
        fx->transition_out(kind);
    }
    fx->transition_in();
    // Even with nothing to play, no signal is sent inside the call. A caller that starts to wait
    // after the call returns would otherwise miss it and wait for good.
    EXPECT_EQ(in + out, 0);
    eng->step(engine::Engine::TICK);
    EXPECT_EQ(in, 10);
    EXPECT_EQ(out, 9);
    const std::string text = log.text();
    const std::string missing = "animation player at Environment/AnimationPlayer";
    EXPECT_NE(text.find(missing), std::string::npos) << text;
    // The first and the last place found are the same, so the message appears once although many
    // of the calls needed that player.
    EXPECT_EQ(text.find(missing), text.rfind(missing)) << "named once:\n" << text;
    // These calls also have to return normally without their nodes. No frame runs before the time
    // scale is read.
    fx->micro_slowdown();
    fx->flash_color();
    fx->set_glow(true);
    EXPECT_EQ(eng->get_time_scale(), 1.0);
}

// ------------------------------------------------------------------ spawns

TEST_F(EffectsTest, SplashesAndShockwavesAreAddedPlacedAndActivated) {
    auto* parent = tree().get_root()->add_new<engine::Node2D>("Parent");
    // An offset parent tells global from local placement: the global point (100, 80) is the local
    // point (60, 50) here.
    parent->set_position({40, 30});
    // With a child already present, being added last differs from being added first.
    parent->add_new<engine::Node>("FirstChild");
    const engine::Vector2 at(100, 80);

    engine::Node* wave = fx->drop_shockwave(at, parent);
    ASSERT_NE(wave, nullptr);
    engine::Node* splash = fx->drop_splash({1, 0}, at, parent);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(parent->get_child_count(), 3);
    EXPECT_EQ(parent->get_child(1), wave) << "added as the last child";
    EXPECT_EQ(parent->get_child(2), splash);
    for (engine::Node* effect : {wave, splash}) {
        auto* item = dynamic_cast<engine::Node2D*>(effect);
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(item->get_global_position().x, at.x, 1e-9);
        EXPECT_NEAR(item->get_global_position().y, at.y, 1e-9);
        // The running "activate" animation is the proof that the spawn call also started the
        // effect; the test does not start it.
        auto* anim = effect->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
        ASSERT_NE(anim, nullptr) << effect->get_name();
        EXPECT_EQ(anim->get_current_animation(), "activate") << effect->get_name() << " is activated";
    }
    // The two differ in drawing order: the shockwave is lifted to z index 10, the splash is drawn
    // behind its parent.
    EXPECT_EQ(dynamic_cast<engine::CanvasItem*>(wave)->get_z_index(), 10);
    EXPECT_TRUE(dynamic_cast<engine::CanvasItem*>(splash)->is_draw_behind_parent_enabled());
    EXPECT_EQ(fx->drop_shockwave(at, nullptr), nullptr) << "no parent: nothing is made";
}
