/*
 * Checks how the scene tree reaches many nodes at once: calls to a group, callbacks under the
 * pause, and calls deferred to the end of a tick. The journal shows which nodes were reached and
 * in what order. Several tests free nodes while calls to them are still due, since a freed node
 * has to be skipped without disturbing the others.
 */
#include <gtest/gtest.h>

#include "probe.hpp"

using namespace engine;

using Groups = SceneFixture;

// Frees another member of the group from inside a group call.
class Killer : public Node {
    VCLASS(Killer, Node)
public:
    static void bind(ClassBuilder<Killer>& b) { b.method("ping", &Killer::ping); }
    void ping() {
        if (victim) victim->free();
        // The pointer is borrowed and dangles after free(), so it is cleared; a second ping then
        // does nothing.
        victim = nullptr;
    }
    Node* victim = nullptr;
};
VREGISTER(Killer)

TEST_F(Groups, CallGroupSkipsMembersWithoutTheMethodAndCollectsResults) {
    Probe* a = root()->add_child(probe("A"));
    Node* plain = root()->add_new<Node>("Plain");
    Probe* b = root()->add_child(probe("B"));
    for (Node* n : {static_cast<Node*>(a), plain, static_cast<Node*>(b)}) n->add_to_group("save");
    VariantList results = tree.call_group("save", "ping_arg", {3});
    // ping_arg gives back twice its argument, 6 for 3. The plain node adds no entry, so results
    // cannot be matched to members by index.
    EXPECT_EQ(results, (VariantList{6, 6}));
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping_arg A 3", "ping_arg B 3"}));
}

TEST_F(Groups, MembersInTreeOrderAndListedOnlyInsideTheTree) {
    Node* p = root()->add_new<Node>("P");
    // Late is created and joins the group before Early, but Early sits below P, which comes first
    // in the tree. Tree order therefore differs from joining order.
    Node* late = root()->add_new<Node>("Late");
    Node* early = p->add_new<Node>("Early");
    late->add_to_group("g");
    early->add_to_group("g");
    auto members = tree.get_nodes_in_group("g");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], early);
    EXPECT_EQ(tree.get_first_node_in_group("g"), early);
    // The removed subtree is handed to the caller and kept in this variable; early stays valid
    // only because of that.
    auto detached = root()->remove_child(p);
    EXPECT_EQ(tree.get_nodes_in_group("g").size(), 1u);
    EXPECT_TRUE(early->is_in_group("g")) << "a node keeps its groups while out of the tree";
    root()->add_child(std::move(detached));
    EXPECT_EQ(tree.get_group_size("g"), 2);
}

TEST_F(Groups, MembersFreedDuringTheCallAreSkipped) {
    Killer* k = root()->add_child(std::make_unique<Killer>());
    Probe* victim = root()->add_child(probe("Victim"));
    Probe* after = root()->add_child(probe("After"));
    k->victim = victim;
    // The killer comes first in tree order, so the victim is freed while its own call is still to
    // come.
    for (Node* n : {static_cast<Node*>(k), static_cast<Node*>(victim), static_cast<Node*>(after)}) n->add_to_group("g");
    tree.call_group("g", "ping");
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping After"}));
}

// The pause table: who gets callbacks for each pause mode, paused or not.
TEST_F(Groups, PauseTable) {
    struct Row {
        PauseMode parent, child;
        bool paused;
        bool child_runs;
    };
    // A child's own mode decides; INHERIT takes that of the parent. Under the pause a PROCESS
    // child runs even below a STOP parent, and without the pause everything listed runs, STOP
    // included.
    const Row rows[] = {
        {PauseMode::INHERIT, PauseMode::INHERIT, false, true}, {PauseMode::INHERIT, PauseMode::INHERIT, true, false},
        {PauseMode::PROCESS, PauseMode::INHERIT, true, true},  {PauseMode::PROCESS, PauseMode::STOP, true, false},
        {PauseMode::STOP, PauseMode::PROCESS, true, true},     {PauseMode::STOP, PauseMode::INHERIT, true, false},
        {PauseMode::STOP, PauseMode::INHERIT, false, true},
    };
    for (const Row& r : rows) {
        Probe* parent = root()->add_child(probe("Parent"));
        Probe* child = parent->add_child(probe("Child"));
        parent->set_pause_mode(r.parent);
        child->set_pause_mode(r.child);
        tree.set_pause(r.paused);
        eng.step_ticks(1);
        // Compares whether exactly one callback arrived with the expectation, so a second call in
        // the same tick fails as well.
        EXPECT_EQ(child->physics_calls == 1, r.child_runs) << int(r.parent) << " " << int(r.child) << " " << r.paused;
        EXPECT_EQ(child->process_calls == 1, r.child_runs);
        EXPECT_EQ(child->can_process(), r.child_runs);
        tree.set_pause(false);
        parent->free();
    }
}

TEST_F(Groups, DeferredCallsRunInOrderAfterTheTickAndSkipFreedTargets) {
    Probe* a = root()->add_child(probe("A"));
    Probe* b = root()->add_child(probe("B"));
    a->call_deferred("ping");
    b->call_deferred("ping");
    a->defer([&] {
        journal().push_back("chained");
        b->call_deferred("ping_arg", 1);  // queued during the flush: same flush
    });
    Probe* c = root()->add_child(probe("C"));
    c->call_deferred("ping");
    // The call is already queued when its target goes, and must be dropped: no "ping C" appears
    // below.
    c->free();
    EXPECT_TRUE(journal().empty());
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping A", "ping B", "chained", "ping_arg B 1"}));
}

TEST_F(Groups, SetDeferredAndFreeAfterDeferredCalls) {
    Probe* a = root()->add_child(probe("A"));
    a->set_deferred("value", 9.0);
    // The node lives through the flush of deferred calls and is freed after it, so a must not be
    // used after the tick; only the journal is read.
    a->queue_free();
    a->call_deferred("ping");  // still runs: frees come after the deferred calls
    eng.step_ticks(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping A"}));
}
