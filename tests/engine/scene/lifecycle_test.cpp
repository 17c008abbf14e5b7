/*
 * Runs small trees of nodes through a live engine and compares the lines they write into the
 * shared journal with an exact expected list. A test builds its nodes under the root, clears the
 * journal just before the step it cares about, then changes the tree or runs whole ticks. Clearing
 * matters because the fixture turns lifecycle tracing on, so a Probe entering the tree writes
 * lines of its own. Later tests use small node classes defined here to pin which hooks get called,
 * in what order deletion calls back, and which connections a duplicated subtree takes along.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/timer.hpp"
#include "probe.hpp"

// Stands in a source file and not in probe.hpp, because more than one test source includes that
// header and the macro should be expanded once for Probe.
VREGISTER(Probe)

using namespace engine;

struct Lifecycle : SceneFixture {
    // The SceneFixture constructor has already run and set the flag to false, so it has to be set
    // here, in the derived constructor, to hold for the test body.
    Lifecycle() { Probe::trace_lifecycle() = true; }
};

// Enter goes parent first (A, B, B1, C) and ready goes children first (B1, B, C, A), so a node's
// _ready can count on its children being ready. Exit is the exact reverse of the enter order (C,
// B1, B, A), not of the ready order.
TEST_F(Lifecycle, EnterTopDownReadyBottomUpExitReversed) {
    auto a = probe("A");
    Probe* b = a->add_child(probe("B"));
    b->add_child(probe("B1"));
    a->add_child(probe("C"));
    EXPECT_TRUE(journal().empty()) << "nothing runs before the subtree enters the tree";
    Probe* ra = root()->add_child(std::move(a));
    EXPECT_EQ(journal(), (std::vector<std::string>{"enter A", "enter B", "enter B1", "enter C", "ready B1", "ready B",
                                                   "ready C", "ready A"}));
    journal().clear();
    // Removal hands the subtree back to the caller, so A outlives it here and can still be asked
    // whether it is inside a tree.
    auto gone = root()->remove_child(ra);
    EXPECT_EQ(journal(), (std::vector<std::string>{"exit C", "exit B1", "exit B", "exit A"}));
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->is_inside_tree());
}

TEST_F(Lifecycle, ReadyOncePerLifetimeEnterEveryTime) {
    Probe* a = root()->add_child(probe("A"));
    Node* holder = root()->add_child(std::make_unique<Node>());
    // Drops the first "enter A" and "ready A". What follows then shows only the move, and the
    // absence of a second "ready A" is the point of the test.
    journal().clear();
    a->reparent(holder);
    EXPECT_EQ(journal(), (std::vector<std::string>{"exit A", "enter A"}));
    EXPECT_EQ(a->get_parent(), holder);
}

// Reparenting takes the node out of the tree and puts it back, yet what was set on it has to
// survive. Only the name may change: Other already has a child called Pinata, so the newcomer
// becomes Pinata2 and is found under that name.
TEST_F(Lifecycle, ReparentKeepsOwnerGroupsAndRenamesOnClash) {
    Node* scene = root()->add_new<Node>("Scene");
    Node* x = scene->add_new<Node>("Pinata");
    x->set_owner(scene);
    x->add_to_group("pinatas");
    Node* other = root()->add_new<Node>("Other");
    other->add_new<Node>("Pinata");
    x->reparent(other);
    EXPECT_EQ(x->get_name(), "Pinata2");
    EXPECT_EQ(x->get_owner(), scene);
    EXPECT_TRUE(x->is_in_group("pinatas"));
    // Exactly one entry: leaving and entering the tree again neither lost the node from the
    // group's list nor listed it twice.
    EXPECT_EQ(tree.get_nodes_in_group("pinatas").size(), 1u);
    EXPECT_EQ(other->get_node("Pinata2"), x);
}

TEST_F(Lifecycle, PathsRelativeAndAbsolute) {
    Node* world = root()->add_new<Node>("World");
    Node* player = world->add_new<Node>("Player");
    Node* sprite = player->add_new<Node>("Sprite");
    EXPECT_EQ(sprite->get_path(), "/root/World/Player/Sprite");
    EXPECT_EQ(world->get_node("Player/Sprite"), sprite);
    EXPECT_EQ(sprite->get_node(".."), player);
    EXPECT_EQ(sprite->get_node("../../Player"), player);
    EXPECT_EQ(sprite->get_node("/root/World"), world);
    EXPECT_EQ(sprite->get_node_or_null("/root/Nope"), nullptr);
    EXPECT_EQ(world->get_node("Player/Sprite:modulate"), sprite) << "a property part is not a node";
    // Sprite goes up to Player and then to World, hence two steps up; the way back down is spelled
    // with names.
    EXPECT_EQ(sprite->get_path_to(world), "../..");
    EXPECT_EQ(world->get_path_to(sprite), "Player/Sprite");
    // Opened only now, so that the text found in it comes from the failed get_node below and not
    // from the lookups above. A miss gives null and a log entry that names the path.
    log::Capture cap;
    EXPECT_EQ(world->get_node("Missing"), nullptr);
    EXPECT_TRUE(cap.contains("Missing"));
}

TEST_F(Lifecycle, ChildOrderMoveAndAddBelow) {
    Node* p = root()->add_new<Node>("P");
    Node* a = p->add_new<Node>("A");
    Node* c = p->add_new<Node>("C");
    // The new node goes directly after A, in front of C, and gets its name only after it has been
    // inserted.
    p->add_child_below_node(a, std::make_unique<Node>())->set_name("B");
    std::vector<std::string> names;
    for (auto* n : p->get_children_list()) names.push_back(n->get_name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    // Raising moves a node behind its siblings: A B C becomes B C A, which puts A at index 2.
    // Moving C to 0 then gives C B A.
    a->raise();
    EXPECT_EQ(p->get_child(2), a);
    p->move_child(c, 0);
    EXPECT_EQ(p->get_child(0), c);
    EXPECT_EQ(c->get_index(), 0);
}

TEST_F(Lifecycle, QueueFreeAtEndOfTickAndRefusableFree) {
    // An empty override is all it takes to turn down queue_free. The call below goes through a
    // Node pointer, so this works by virtual dispatch.
    struct Stubborn : Node {
        void queue_free() override {}  // refuses the ordinary request
    };
    Probe* a = root()->add_child(probe("A"));
    // Handles are used because the raw pointers dangle once the nodes are freed; a handle can
    // still be asked afterwards.
    Handle<Probe> ha(a);
    Node* s = root()->add_child(std::make_unique<Stubborn>());
    Handle<Node> hs(s);
    a->queue_free();
    s->queue_free();
    EXPECT_TRUE(ha.is_valid()) << "freed at the end of the tick, not at once";
    eng.step_ticks(1);
    EXPECT_FALSE(ha.is_valid());
    EXPECT_TRUE(hs.is_valid());
    // Does not go through the overridden queue_free, so the node is gone after the next tick even
    // though it refused before.
    s->force_free();
    eng.step_ticks(1);
    EXPECT_FALSE(hs.is_valid());
}

// While the parent hands out enter-tree to its children, its child list must not grow. The add
// made from inside the hook returns null, and the log points to call_deferred as the way to do it.
TEST_F(Lifecycle, AddingDuringEnterPropagationIsRefusedWithTheDeferredForm) {
    struct Greedy : Node {
        void _enter_tree() override {
            if (get_parent()) ok = get_parent()->add_child(std::make_unique<Node>()) != nullptr;
        }
        // Starts as true, so that it can only become false if the hook really ran and its add was
        // refused.
        bool ok = true;
    };
    auto p = std::make_unique<Node>();
    auto* g = p->add_child(std::make_unique<Greedy>());
    log::Capture cap;
    root()->add_child(std::move(p));
    EXPECT_FALSE(g->ok);
    EXPECT_TRUE(cap.contains("call_deferred"));
}

TEST_F(Lifecycle, PhysicsAndProcessRunInTreeOrderAndPlainNodesStopBeingCalled) {
    Probe* a = root()->add_child(probe("A"));
    Probe* b = a->add_child(probe("B"));
    Probe* c = root()->add_child(probe("C"));
    // Probe counts its physics calls in any case but writes them down only with this flag set, and
    // the order can only be read from the journal.
    for (Probe* p : {a, b, c}) p->log_physics = true;
    Node* plain = root()->add_new<Node>("Plain");
    journal().clear();
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"physics A", "physics B", "physics C"}));
    EXPECT_FALSE(plain->is_physics_processing()) << "a node without the hook is switched off";
    // Switching off the parent B must not disturb its neighbours in the list: A and C still run,
    // in the same order.
    b->set_physics_process(false);
    journal().clear();
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"physics A", "physics C"}));
}

// The lists of processing nodes follow every way a node comes, goes or switches on between
// ticks, and keep tree order throughout.
TEST_F(Lifecycle, NodesThatComeGoOrSwitchOnRunInTreeOrderAtTheNextTick) {
    Probe* a = root()->add_child(probe("A"));
    Probe* c = root()->add_child(probe("C"));
    a->log_physics = c->log_physics = true;
    // Runs one tick and returns the names of the nodes whose physics ran, in order. The filter is
    // needed because a node freed during the tick also writes "exit" lines; "physics " is 8
    // characters long, so "physics A1" yields "A1".
    auto physics_order = [&] {
        journal().clear();
        eng.step_ticks(1);
        std::string out;
        for (const std::string& line : journal())
            if (line.rfind("physics ", 0) == 0) out += (out.empty() ? "" : " ") + line.substr(8);
        return out;
    };
    EXPECT_EQ(physics_order(), "A C");
    auto logged = [](const char* name) {
        auto p = probe(name);
        p->log_physics = true;
        return p;
    };
    // Index 1 puts B between A and C, and First then goes in front of them all. With the children
    // added below, walking parent first gives First, A, A1, B, B1, B11, C.
    auto* b = static_cast<Probe*>(root()->add_child_at(logged("B"), 1));
    Node* first = root()->add_child_at(logged("First"), 0);
    Probe* b1 = b->add_child(logged("B1"));
    b1->add_child(logged("B11"));
    a->add_child(logged("A1"));
    EXPECT_EQ(physics_order(), "First A A1 B B1 B11 C");

    b->set_physics_process(false);
    EXPECT_EQ(physics_order(), "First A A1 B1 B11 C");
    // Off, on, off and on again with no tick in between: the last state counts, and the node must
    // not end up in the list once for each time it was switched on.
    b->set_physics_process(true);
    b->set_physics_process(false);
    b->set_physics_process(true);
    EXPECT_EQ(physics_order(), "First A A1 B B1 B11 C") << "switched on twice, listed once";

    // B1 takes its child B11 along, so both now run after C instead of after B. First is freed at
    // once and is missing from the very next tick.
    b1->reparent(c);
    first->free();
    Probe* last = root()->add_child(logged("Last"));
    EXPECT_EQ(physics_order(), "A A1 B C B1 B11 Last");
    root()->move_child(last, 0);
    // The queued node and its subtree still take part in the coming tick, so C, B1 and B11 appear
    // once more and are gone from the tick after that.
    c->queue_free();
    EXPECT_EQ(physics_order(), "Last A A1 B C B1 B11") << "freed at the end of the tick";
    EXPECT_EQ(physics_order(), "Last A A1 B");

    // Subtrees coming together in one tick, beside, inside and between each other, round
    // after round until no room is left between their neighbours.
    std::function<void(const Node*, std::string&)> walk = [&](const Node* n, std::string& out) {
        // Works out the expected order from the tree alone: a node before its children, children
        // in sibling order. Nodes that do not log are left out, since physics_order cannot see
        // them either.
        if (auto* p = dynamic_cast<const Probe*>(n); p && p->log_physics) out += (out.empty() ? "" : " ") + n->get_name();
        for (const auto& child : n->get_children()) walk(child.get(), out);
    };
    // Each round adds six nodes, repeatedly at the same spots: W always at index 1, Z always right
    // behind A, the others at the end of a child list. After round 0 the order is Last, W0, A, A1,
    // A0, Z0, B, X0, X0a, Y0. Round 1 then squeezes W1 in before W0 and Z1 before Z0, so the gaps
    // there keep getting narrower.
    for (int round = 0; round < 40; ++round) {
        const std::string r = std::to_string(round);
        Probe* x = root()->add_child(logged(("X" + r).c_str()));
        root()->add_child(logged(("Y" + r).c_str()));
        x->add_child(logged(("X" + r + "a").c_str()));
        root()->add_child_below_node(a, logged(("Z" + r).c_str()));
        a->add_child(logged(("A" + r).c_str()));
        root()->add_child_at(logged(("W" + r).c_str()), 1);
        std::string in_tree;
        walk(root(), in_tree);
        // An assertion that ends the test, because all later rounds build on the same tree and
        // would only repeat the first failure.
        ASSERT_EQ(physics_order(), in_tree) << "round " << round;
    }
}

TEST_F(Lifecycle, CatchUpIsCappedAtEightTicks) {
    Probe* a = root()->add_child(probe("A"));
    // One second is worth far more than eight ticks, so the cap decides the number of physics
    // calls, while the frame itself is processed once.
    eng.step(1.0);  // a long stall: one second of wall time
    EXPECT_EQ(a->physics_calls, 8);
    EXPECT_EQ(a->process_calls, 1);
    // A normal frame brings one tick, 8 + 1 = 9. Had the backlog been carried over, this step
    // would have run up to the cap again and ended at 16.
    eng.step(1.0 / 60.0);
    EXPECT_EQ(a->physics_calls, 9) << "the excess was dropped, not carried";
}

TEST_F(Lifecycle, DuplicateCopiesPropertiesGroupsAndChildren) {
    auto a = probe("A");
    a->set_value(3.5);
    a->add_to_group("flock");
    // The child gets a value that differs from both the parent's 3.5 and the default 0, so a child
    // that was made but not filled in, or filled from the wrong node, would show.
    a->add_child(probe("Child"))->set_value(1);
    auto copy = a->duplicate();
    ASSERT_TRUE(copy);
    // The cast also checks that the copy has the original's class and is not a plain Node.
    auto* pc = dynamic_cast<Probe*>(copy.get());
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->value, 3.5);
    EXPECT_TRUE(pc->is_in_group("flock"));
    ASSERT_EQ(pc->get_child_count(), 1);
    EXPECT_EQ(dynamic_cast<Probe*>(pc->get_child(0))->value, 1);
}

namespace {

// Overrides the per-frame hooks and calls the base versions from them, as a subclass of an
// engine node that does its own work first would.
class CallsBase : public Node {
    VCLASS(CallsBase, Node)
public:
    void _physics_process(double delta) override {
        ++physics;
        Node::_physics_process(delta);
    }
    void _process(double delta) override {
        ++frames;
        Node::_process(delta);
    }
    int physics = 0, frames = 0;
};
VREGISTER(CallsBase)

// Overrides kept private are read all the same.
class PrivateHook : public Node {
    VCLASS(PrivateHook, Node)
public:
    int frames = 0;

private:
    // C++ checks access against the type the call is made through, so a caller holding a Node can
    // still reach this. What the test adds is that the class information notices the override as
    // well.
    void _process(double) override { ++frames; }
};
VREGISTER(PrivateHook)

// A subclass without VCLASS: its class cannot be read, so every hook is called.
class Unregistered : public Node {
public:
    void _physics_process(double) override { ++physics; }
    int physics = 0;
};

// Runs `hook` from its physics tick.
class Switcher : public Node {
    VCLASS(Switcher, Node)
public:
    void _physics_process(double) override {
        // Empty until a test sets it; calling an empty std::function would throw.
        if (hook) hook();
    }
    std::function<void()> hook;
};
VREGISTER(Switcher)

// Writes exit-tree and pre-delete into the journal.
class Mortal : public Node {
    VCLASS(Mortal, Node)
public:
    void _exit_tree() override { Probe::journal().push_back("exit " + get_name()); }
    // Pre-delete has no hook of its own and arrives as a notification number. Mortal writes its
    // lines whatever the lifecycle flag says.
    void _notification(int what) override {
        if (what == NOTIFICATION_PREDELETE) Probe::journal().push_back("predelete " + get_name());
    }
};
VREGISTER(Mortal)

}  // namespace

// Calling the empty base hook must not be taken as a sign that the class has no hook of its own,
// so N is still counted after three ticks. U has no class information to consult and has to be
// called as well.
TEST_F(Lifecycle, AnOverrideThatCallsTheBaseHookKeepsBeingCalled) {
    auto* n = root()->add_new<CallsBase>("N");
    auto* u = root()->add_new<Unregistered>("U");
    eng.step_ticks(3);
    EXPECT_EQ(n->physics, 3);
    EXPECT_EQ(n->frames, 3);
    EXPECT_TRUE(n->is_physics_processing());
    EXPECT_EQ(u->physics, 3);
    auto* p = root()->add_new<PrivateHook>("P");
    eng.step_ticks(2);
    EXPECT_EQ(p->frames, 2);
    // Hooks a class does not override are never called, from the start.
    Node* plain = root()->add_new<Node>("Plain");
    EXPECT_FALSE(plain->is_processing());
    EXPECT_FALSE(plain->is_processing_input());
    EXPECT_FALSE(n->is_processing_input());
    // Never added to a tree, which shows that the answer comes from the class and not from
    // entering the tree or from a first tick.
    CallsBase detached;
    EXPECT_TRUE(detached.is_physics_processing()) << "known before the node enters a tree";
    EXPECT_FALSE(detached.is_processing_input());
    // Compared for equality, so one bit too many fails as surely as one missing. Probe also
    // overrides the enter, ready and exit hooks, and these leave no trace in the mask.
    EXPECT_EQ(CallsBase::static_class_info()->hooks, uint32_t(HOOK_PHYSICS_PROCESS | HOOK_PROCESS));
    EXPECT_EQ(Probe::static_class_info()->hooks, uint32_t(HOOK_PHYSICS_PROCESS | HOOK_PROCESS));
    EXPECT_EQ(Node::static_class_info()->hooks, 0u);
}

// Every way a subtree is deleted runs its exit-tree first, then pre-delete for each node.
TEST_F(Lifecycle, PreDeleteComesAfterExitTree) {
    struct Case {
        const char* how;
        std::function<void(Node* scene)> remove;
    };
    // Each entry finishes its deletion before it returns: free works at once, queue_free needs the
    // end of a tick, and a scene change needs a processed frame.
    const Case cases[] = {
        {"free", [](Node* scene) { scene->free(); }},
        {"queue_free",
         [&](Node* scene) {
             scene->queue_free();
             eng.step_ticks(1);
         }},
        {"scene change",
         [&](Node*) {
             eng.tree().change_scene_to(std::make_unique<Node>());
             eng.tree().process_frame(1.0 / 60.0, 1.0 / 60.0);
         }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because the removal destroys it and leaves `a` dangling.
        auto scene = std::make_unique<Mortal>();
        scene->set_name("A");
        scene->add_new<Mortal>("B")->add_new<Mortal>("B1");
        Node* a = eng.tree().set_current_scene(std::move(scene));
        journal().clear();
        c.remove(a);
        // The whole subtree exits before the first pre-delete. A pre-delete between two exits
        // would mean that a node is being destroyed while others are still in the tree.
        EXPECT_EQ(journal(), (std::vector<std::string>{"exit B1", "exit B", "exit A", "predelete B1", "predelete B",
                                                       "predelete A"}))
            << c.how;
    }
}

// Sets up four connections: B to C with a bound argument, C to the root A as a one-shot, B to a
// node outside, and B to a callable. Only the first two have both ends in the duplicated subtree,
// so only they are rebuilt between the copies.
TEST_F(Lifecycle, DuplicateWiresTheConnectionsInsideTheCopyToTheCopies) {
    Probe* outside = root()->add_child(probe("Outside"));
    auto a = probe("A");
    Probe* b = a->add_child(probe("B"));
    Probe* c = a->add_child(probe("C"));
    ASSERT_EQ(b->connect("poked", c, "on_two", {Variant("bound")}), Error::OK);
    ASSERT_EQ(c->connect("poked", a.get(), "on_signal", {}, CONNECT_ONESHOT), Error::OK);
    ASSERT_EQ(b->connect("poked", outside, "on_signal"), Error::OK);
    b->connect_fn("poked", b, [](const Variant*, int) { Probe::journal().push_back("callable"); });

    auto copy = a->duplicate();
    ASSERT_TRUE(copy);
    auto* b2 = dynamic_cast<Probe*>(copy->get_node("B"));
    auto* c2 = dynamic_cast<Probe*>(copy->get_node("C"));
    ASSERT_TRUE(b2 && c2);
    // The copies carry the same names as the originals, so the journal alone could not tell C from
    // its copy. These checks compare the nodes themselves.
    EXPECT_TRUE(b2->is_connected("poked", c2, "on_two"));
    EXPECT_FALSE(b2->is_connected("poked", c, "on_two")) << "not to the original";
    EXPECT_FALSE(b2->is_connected("poked", outside, "on_signal")) << "ends outside the copy are not copied";
    journal().clear();
    b2->emit_signal("poked", 1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"two C 1 bound"})) << "binds kept, no callable copied";
    journal().clear();
    // Two emissions but one line: the one-shot connection is used up by the first. The line also
    // shows that the target is the copy's root.
    c2->emit_signal("poked", 1);
    c2->emit_signal("poked", 2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"signal A 1"})) << "flags kept: one-shot, to the copied root";
    journal().clear();
    b->emit_signal("poked", 3);
    EXPECT_EQ(journal(), (std::vector<std::string>{"two C 3 bound", "signal Outside 3", "callable"}))
        << "the original keeps its own";
}

namespace clash_a {
// Shares its short name with the class in the other namespace. The macros are given just that
// name, so the namespace does not keep the two apart.
class Twin : public engine::Node {
    VCLASS(Twin, engine::Node)
};
VREGISTER(Twin)
}  // namespace clash_a
namespace clash_b {
class Twin : public engine::Node {
    VCLASS(Twin, engine::Node)
};
VREGISTER(Twin)
}  // namespace clash_b

using LifecycleDeathTest = Lifecycle;

// GoogleTest runs suites whose names end in DeathTest before the others. The first class is
// registered in this process; the second is asked for only inside EXPECT_DEATH, whose statement
// runs in a child process, so the failure does not end the test run.
TEST_F(LifecycleDeathTest, AClassNameRegisteredTwiceIsFatal) {
    clash_a::Twin::static_class_info();
    EXPECT_DEATH(clash_b::Twin::static_class_info(), "two classes registered under one name");
}

#ifndef NDEBUG
// Compiled only without NDEBUG, because the stop it expects belongs to debug builds.
TEST_F(LifecycleDeathTest, RemovingAStaleObjectIdStopsDebugBuilds) {
    ObjectID stale;
    {
        // Destroyed at the end of this block, which is what makes the id kept outside it stale.
        Node gone;
        stale = gone.get_instance_id();
    }
    EXPECT_EQ(ObjectDB::get(stale), nullptr) << "resolving a stale id is how weak references work";
    EXPECT_DEATH(ObjectDB::remove(stale), "a stale or unknown object id removed");
}
#endif

// Nodes switched off leave the pass; switched on again during one, a node whose turn is still
// to come takes it, one whose turn is past waits for the next tick, as when it stayed listed.
TEST_F(Lifecycle, ANodeSwitchedOnDuringAPassRunsInItIfItsTurnIsStillToCome) {
    // The order of the children is what the test rests on: Early has had its turn when Switcher
    // runs, while Late and the timer are still to come.
    Probe* early = root()->add_child(probe("Early"));
    auto* switcher = root()->add_new<Switcher>("Switcher");
    Probe* late = root()->add_child(probe("Late"));
    auto* timer = root()->add_new<Timer>("Timer");
    timer->set_timer_process_mode(Timer::ProcessMode::PHYSICS);
    timer->set_one_shot(true);
    int timeouts = 0;
    timer->connect_fn("timeout", nullptr, [&](const Variant*, int) { ++timeouts; });
    early->log_physics = late->log_physics = true;
    early->set_physics_process(false);
    late->set_physics_process(false);
    // Ticks run with both nodes off let the lists drop them, so the hook below has to put them
    // back and does not find an entry that is still standing.
    eng.step_ticks(2);  // off the lists
    journal().clear();
    switcher->hook = [&] {
        early->set_physics_process(true);
        late->set_physics_process(true);
        // Worth one tick. The timer's turn comes after Switcher's in the same pass, so it counts
        // down and fires in the tick that started it.
        timer->start(1.0 / 60);
        switcher->hook = nullptr;
    };
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"physics Late"}));
    EXPECT_EQ(timeouts, 1) << "a timer started before its turn counts that tick";
    journal().clear();
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"physics Early", "physics Late"}));
    EXPECT_FALSE(timer->is_physics_processing()) << "a timer that ran out takes no part";
    // Off and on between two ticks leaves the node where it was; a second entry would show as a
    // second "physics Late".
    late->set_physics_process(false);
    late->set_physics_process(true);
    journal().clear();
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"physics Early", "physics Late"})) << "listed once";
}
