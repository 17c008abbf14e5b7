/*
 * Checks what belongs to a single SceneTree: its services, its queue of deferred calls and its
 * place as the current tree. The trees are made and destroyed by hand, without an engine, and
 * queued calls run when a test flushes a tree. The newest tree still alive is the current one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/message_queue.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"

using namespace engine;

namespace {

// A service that records its tree and when it dies.
struct Recorder {
    explicit Recorder(SceneTree& t) : tree(&t) {}
    // The counter is attached after construction, so a recorder that never got one dies without
    // counting.
    ~Recorder() {
        if (deaths) ++*deaths;
    }
    SceneTree* tree;
    int* deaths = nullptr;
};

// A service made with no arguments.
struct Plain {
    int value = 7;
};

TEST(TreeServices, ServicesAreMadeOncePerTreeAndDieWithIt) {
    // Declared before the trees, because the recorders write to these counters from their
    // destructors.
    int deaths_a = 0, deaths_b = 0;
    auto a = std::make_unique<SceneTree>();
    {
        SceneTree b;
        // Looking a service up does not create it; the first call to service does, and later calls
        // return the same object.
        EXPECT_EQ(a->find_service<Recorder>(), nullptr);
        Recorder& ra = a->service<Recorder>();
        ra.deaths = &deaths_a;
        EXPECT_EQ(&a->service<Recorder>(), &ra);
        EXPECT_EQ(a->find_service<Recorder>(), &ra);
        EXPECT_EQ(ra.tree, a.get());
        Recorder& rb = b.service<Recorder>();
        rb.deaths = &deaths_b;
        EXPECT_NE(&rb, &ra);
        EXPECT_EQ(rb.tree, &b);
        EXPECT_EQ(b.service<Plain>().value, 7);
        // The other tree has made this service by now, yet it stays unknown here.
        EXPECT_EQ(a->find_service<Plain>(), nullptr);
    }
    EXPECT_EQ(deaths_b, 1);
    EXPECT_EQ(deaths_a, 0);
    EXPECT_EQ(a->find_service<Recorder>()->tree, a.get());
    a.reset();
    EXPECT_EQ(deaths_a, 1);
}

TEST(TreeServices, ADyingTreeTakesOnlyItsOwnDeferredCalls) {
    SceneTree a;
    Node* in_a = a.get_root()->add_new<Node>("InA");
    std::vector<const char*> ran;
    auto b = std::make_unique<SceneTree>();
    Node* in_b = b->get_root()->add_new<Node>("InB");
    // Queued while b is the current tree: each call still belongs to its node's tree.
    in_a->defer([&] { ran.push_back("a"); });
    in_b->defer([&] { ran.push_back("b"); });
    EXPECT_EQ(a.get_message_queue().size(), 1u);
    EXPECT_EQ(b->get_message_queue().size(), 1u);
    // The dying tree drops its queued call without running it, so only "a" is left to run.
    b.reset();
    EXPECT_EQ(SceneTree::try_get(), &a);
    a.flush();
    EXPECT_EQ(ran, std::vector<const char*>{"a"});
}

TEST(TreeServices, TreesMayDieInAnyOrder) {
    auto a = std::make_unique<SceneTree>();
    auto b = std::make_unique<SceneTree>();
    auto c = std::make_unique<SceneTree>();
    EXPECT_EQ(SceneTree::try_get(), c.get());
    // Destroying a tree that is not the current one leaves the current one in place. When the
    // newest goes next, the choice skips this dead one and falls back to the first.
    b.reset();
    EXPECT_EQ(SceneTree::try_get(), c.get());
    c.reset();
    EXPECT_EQ(SceneTree::try_get(), a.get());
    a.reset();
    EXPECT_EQ(SceneTree::try_get(), nullptr);
}

TEST(TreeServices, CallsMadeWithoutATreeRunAtTheNextTreesFlush) {
    bool ran = false;
    // No tree may be alive here. The call is held until one exists and is flushed, which must
    // happen before the captured local goes out of scope.
    MessageQueue::get().push_callable({}, [&] { ran = true; });
    SceneTree t;
    t.flush();
    EXPECT_TRUE(ran);
}

}  // namespace
