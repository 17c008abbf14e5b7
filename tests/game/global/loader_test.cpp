/*
 * Tests the background Loader with scripted loads whose steps stop at a gate, which makes the
 * interleaving of resources repeatable. The fixture installs a factory that turns a path into a
 * number of steps. The thread that runs a load calls poll(), which writes a journal line and then
 * blocks until the test grants a permit or opens the gate. Meanwhile the test thread queues,
 * cancels or demands resources and finally compares the journal. The gate has to be opened before
 * anything joins the worker, or both sides would wait forever. The last test swaps the scripted
 * loads for real scene files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/scene/packed_scene.hpp"
#include "game/global/Loader.hpp"
#include "global_fixture.hpp"

using namespace engine;
using game::Loader;
using game::SteppedLoad;

namespace {

// Steps that the test lets through one at a time, and a journal of the steps run.
struct Gate {
    // Guards every other member, since steps run on the loader's thread while the test reads and
    // changes the same fields.
    std::mutex m;
    // Shared by held steps and by the waiting test, which is why each change uses notify_all(): a
    // single wake-up could reach the wrong one.
    std::condition_variable cv;
    // Step ends still allowed. A permit given early is kept until a step uses it.
    int permits = 0;
    // Once true it stays true: no later step blocks, and permits are no longer used up.
    bool open = false;
    std::vector<std::string> journal;
    int waiting = 0;

    // Called by a step after it has done its work: blocks until the test lets it end.
    void end_step(const std::string& what) {
        std::unique_lock lock(m);
        journal.push_back(what);
        ++waiting;
        cv.notify_all();
        // Waiting releases the mutex, so the test can read the journal and grant permits while the
        // step is held.
        cv.wait(lock, [&] { return open || permits > 0; });
        if (!open) --permits;
        --waiting;
    }
    void allow(int n = 1) {
        std::lock_guard lock(m);
        permits += n;
        cv.notify_all();
    }
    void open_all() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
    // Waits (bounded, so a fault fails instead of hanging) until a step is held at its end
    // with `entries` journal lines written.
    bool held_after(size_t entries) {
        std::unique_lock lock(m);
        // The entry count alone would also match a step that has already been let go; waiting > 0
        // makes sure one is still held.
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return waiting > 0 && journal.size() == entries; });
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(m);
        return journal;
    }
};

class ScriptedLoad : public SteppedLoad {
public:
    ScriptedLoad(std::string path, int steps, Gate& gate) : SteppedLoad(std::move(path)), steps_(steps), gate_(gate) {}
    Step poll() override {
        // Counted before the step blocks, so a held step already shows in the progress: the first
        // of two gives 0.5.
        const int n = ++done_;
        // A journal line is the path followed by the step number, so step 1 of "A3" reads "A31".
        gate_.end_step(get_path() + std::to_string(n));
        if (n < steps_) return Step::RUNNING;
        // A "bad" path fails only at its last step, after the earlier ones have run as usual.
        if (get_path().rfind("bad", 0) == 0) return Step::FAILED;
        resource_ = std::make_shared<Resource>();
        resource_->set_path(get_path());
        return Step::DONE;
    }
    int get_stage() const override { return done_; }
    int get_stage_count() const override { return steps_; }
    ResourcePtr get_resource() const override { return resource_; }

private:
    int steps_;
    // Atomic because the thread running the steps raises it while another may ask for the stage.
    std::atomic<int> done_{0};
    Gate& gate_;
    ResourcePtr resource_;
};

class LoaderTest : public GlobalFixture {
protected:
    void SetUp() override {
        // "A3" has three steps; "none..." names nothing to load.
        Loader::set_load_factory([this](const std::string& path) -> std::unique_ptr<SteppedLoad> {
            if (path.rfind("none", 0) == 0) return nullptr;
            // The last character gives the step count: "B4" has 4, "room0_3" has 3, and a path
            // without a final digit has 1. The cast is needed because isdigit() is undefined for
            // negative char values.
            int steps = std::isdigit(static_cast<unsigned char>(path.back())) ? path.back() - '0' : 1;
            return std::make_unique<ScriptedLoad>(path, steps, gate);
        });
        start();
        loader = &Loader::get();
    }
    void TearDown() override {
        // The order matters: a worker held in end_step() could not be joined by stop() until the
        // gate is open. The factory goes last, because its lambda captures this fixture.
        gate.open_all();
        loader->stop();
        Loader::set_load_factory(nullptr);
    }
    // Waits (bounded) until the queue is empty.
    bool drained() {
        // Gives up after 1000 rounds of 5 ms, about five seconds, and then returns false.
        for (int i = 0; i < 1000 && loader->get_queue_size() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return loader->get_queue_size() == 0;
    }
    Gate gate;
    Loader* loader = nullptr;
};

}  // namespace

TEST_F(LoaderTest, FirstInFirstOutWithLoadsPutAtTheHead) {
    ASSERT_TRUE(loader->is_running());
    loader->queue_resource("A3");
    loader->queue_resource("B1");
    loader->queue_resource("A3");  // queued once
    // Waits until A3 is held in its first step, so that C1 below arrives in the middle of a
    // running load.
    ASSERT_TRUE(gate.held_after(1));
    // The running load still counts as queued: A3 and B1.
    EXPECT_EQ(loader->get_queue_size(), 2);
    loader->queue_resource("C1", true);  // worked on at the next step, before the running load
    gate.open_all();
    ASSERT_TRUE(drained());
    // A3 was inside step 1 when C1 took the head, so C1 runs next. A3 then resumes at step 2
    // instead of starting over, and B1 comes last.
    EXPECT_EQ(gate.lines(), (std::vector<std::string>{"A31", "C11", "A32", "A33", "B11"}));
    for (const char* p : {"A3", "B1", "C1"}) EXPECT_TRUE(loader->is_ready(p)) << p;
}

TEST_F(LoaderTest, FinishedLoadsStayUntilCancelled) {
    gate.open_all();
    loader->queue_resource("A2");
    loader->queue_resource("bad1");
    ASSERT_TRUE(drained());
    ResourcePtr first = loader->get_resource("A2");
    ASSERT_TRUE(first);
    // Fetching a finished load does not use it up; the second call returns the same object.
    EXPECT_EQ(loader->get_resource("A2"), first);
    EXPECT_TRUE(loader->is_ready("A2"));
    EXPECT_DOUBLE_EQ(loader->get_progress("A2"), 1.0);
    EXPECT_TRUE(loader->is_ready("bad1")) << "a failed load ends like a finished one";
    EXPECT_EQ(loader->get_resource("bad1"), nullptr);
    loader->cancel_resource("A2");
    EXPECT_FALSE(loader->is_ready("A2"));
    // -1.0 stands for a path the loader knows nothing about, while a queued load that has not
    // begun gives 0.0.
    EXPECT_DOUBLE_EQ(loader->get_progress("A2"), -1.0);

    // Nothing to load: not recorded; a direct load is tried.
    loader->queue_resource("none_here");
    EXPECT_FALSE(loader->is_ready("none_here"));
    EXPECT_DOUBLE_EQ(loader->get_progress("none_here"), -1.0);
    EXPECT_EQ(loader->get_resource("none_here"), nullptr);

    // A cached resource is finished at once, without the worker.
    auto cached = std::make_shared<Resource>();
    ResourceLoader::cache("cached/Thing", cached);
    loader->queue_resource("cached/Thing");
    EXPECT_TRUE(loader->is_ready("cached/Thing"));
    EXPECT_EQ(loader->get_resource("cached/Thing"), cached);
    // Neither "none_here" nor the cached path left a line, so no scripted step ran for them.
    EXPECT_EQ(gate.lines(), (std::vector<std::string>{"A21", "A22", "bad11"}));
}

TEST_F(LoaderTest, DemandedLoadMovesToTheHeadAndIsForgotten) {
    loader->queue_resource("A2");
    loader->queue_resource("B4");
    ASSERT_TRUE(gate.held_after(1));
    EXPECT_DOUBLE_EQ(loader->get_progress("B4"), 0.0);
    // get_resource() blocks the test thread until B4 is complete, so the permits have to come from
    // another thread.
    std::thread releaser([&] {
        // The first permit comes once the demand has reordered the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Six permits cover both loads: two steps of A2 and four of B4.
        for (int i = 0; i < 6; ++i) {
            gate.allow();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    ResourcePtr b = loader->get_resource("B4");
    releaser.join();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->get_path(), "B4");
    // A load that somebody waited for is handed over and dropped, unlike one that finished unasked
    // and stays until cancelled.
    EXPECT_FALSE(loader->is_ready("B4"));
    EXPECT_DOUBLE_EQ(loader->get_progress("B4"), -1.0);
    const auto lines = gate.lines();
    // Only the first five lines are fixed. A2 resumes afterwards, and A22 may or may not be
    // written by now.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"A21", "B41", "B42", "B43", "B44"}));
}

TEST_F(LoaderTest, CancelInProgressIsNotRecorded) {
    loader->queue_resource("A2");
    ASSERT_TRUE(gate.held_after(1));
    EXPECT_DOUBLE_EQ(loader->get_progress("A2"), 0.5);
    loader->cancel_resource("A2");
    // The entry leaves the queue at once, although its step is still held at the gate.
    EXPECT_EQ(loader->get_queue_size(), 0);
    gate.open_all();
    // Gives the worker time to take up a second step, which the journal check below would reveal.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(loader->is_ready("A2"));
    EXPECT_DOUBLE_EQ(loader->get_progress("A2"), -1.0);
    EXPECT_EQ(gate.lines(), std::vector<std::string>{"A21"});
}

// Leaving the tree ends the worker after the step that runs; the rest of the queue is dropped.
TEST_F(LoaderTest, ShutdownDropsTheQueue) {
    for (int i = 0; i < 50; ++i) loader->queue_resource("room" + std::to_string(i) + "_3");
    ASSERT_TRUE(gate.held_after(1));
    std::thread releaser([&] {
        // The delay lets remove_child() ask the worker to stop while the first step is still held;
        // with the gate open earlier, more steps could run.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.open_all();
    });
    // Returns only after the worker has been joined. The result must be kept, because it owns the
    // loader that the rest of the test and TearDown() still use.
    std::unique_ptr<Node> detached = tree().get_root()->remove_child(loader);
    releaser.join();
    EXPECT_FALSE(loader->is_running());
    EXPECT_EQ(gate.lines().size(), 1u) << "joined after one step";
    EXPECT_EQ(loader->get_queue_size(), 0);
    EXPECT_FALSE(loader->is_ready("room0_3"));
    // Without a worker a demand loads on the calling thread.
    loader->queue_resource("late2");
    // Both scripted steps run on this very thread, which works only because the gate is already
    // open.
    EXPECT_TRUE(loader->get_resource("late2"));
    tree().get_root()->add_child(std::move(detached));
    EXPECT_TRUE(loader->is_running()) << "back in the tree, the worker runs again";
}

TEST_F(LoaderTest, RoomScenesThroughTheResourceLoader) {
    // Replaces the scripted loads with the loader's normal path through the ResourceLoader, so the
    // gate plays no part here.
    Loader::set_load_factory(nullptr);
    write_data("scenes/ISL_Start.json", R"({"root": {"type": "Node", "name": "ISL_Start"}})");
    write_data("scenes/Broken.json", R"({"root": {"type": "NoSuchClass", "name": "X"}})");
    loader->queue_resource("scenes/ISL_Start");
    loader->queue_resource("scenes/Broken");
    loader->queue_resource("scenes/Missing");
    ASSERT_TRUE(drained());
    // A missing file is treated as nothing to load and leaves no record. A file that exists but
    // cannot be built, such as Broken, ends as ready with a null resource.
    EXPECT_FALSE(loader->is_ready("scenes/Missing"));
    auto scene = std::dynamic_pointer_cast<PackedScene>(loader->get_resource("scenes/ISL_Start"));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->instance()->get_name(), "ISL_Start");
    EXPECT_TRUE(loader->is_ready("scenes/Broken"));
    EXPECT_EQ(loader->get_resource("scenes/Broken"), nullptr);
}
