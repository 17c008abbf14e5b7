#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/core/resource.hpp"
#include "engine/scene/node.hpp"
#include "game/global/SteppedLoad.hpp"

namespace game {

// Loads resources (room scenes in practice) on one worker thread while the game runs on.
//
// Per path: absent -> queued (in progress) -> finished -> (cancel_resource) absent. A finished
// load stays in the table, also after it was fetched, until it is cancelled, so a preloaded
// room is taken again and again without a second load.
//
// The queue runs first in, first out; a load can be put at its head, and a load the main
// thread asks for moves to the head and is waited for in 16 ms sleeps. One mutex guards the
// queue and the table; the worker never holds it while it runs a step and the main thread
// never holds it while it sleeps. The worker only steps loads; it never touches the tree.
//
// Leaving the tree stops the worker: the flag is set, the step that runs ends, everything
// still queued is dropped, and the thread is joined.
class Loader : public engine::Node {
    VCLASS(Loader, engine::Node)
public:
    using LoadFactory = std::function<std::unique_ptr<SteppedLoad>(const std::string& path)>;

    Loader();
    ~Loader() override;
    static void bind(engine::ClassBuilder<Loader>& b);
    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static Loader& get();
    static Loader* try_get();

    // The worker runs while the loader is in the tree.
    void _enter_tree() override;
    void _exit_tree() override;

    // Nothing when the path is queued or finished already. A path the resource cache holds is
    // finished at once. A path no load can be started for is not recorded.
    void queue_resource(const std::string& path, bool p_in_front = false);
    void cancel_resource(const std::string& path);
    bool is_ready(const std::string& path) const;
    // Finished: its resource (the entry stays). In progress: moved to the head, waited for,
    // then forgotten and returned. Absent: loaded here and now, nothing recorded.
    engine::ResourcePtr get_resource(const std::string& path);
    // -1 absent, finished stages / stages in progress, 1.0 finished.
    double get_progress(const std::string& path) const;
    // Loads still queued (the boot screen waits for 0).
    int get_queue_size() const;

    bool is_running() const;
    // Sets the stop flag, drops the queue and joins the worker. Idempotent.
    void stop();

    // How a queued path is loaded (tests use loads they step by hand). Null: the engine's
    // resource loader, one step per load.
    static void set_load_factory(LoadFactory factory);

    static constexpr int WAIT_SLEEP_MS = 16;

private:
    struct Entry {
        std::shared_ptr<SteppedLoad> load;  // null once finished
        engine::ResourcePtr resource;
        bool finished = false;
    };

    void thread_func();
    void thread_process();
    void finish_step(const std::shared_ptr<SteppedLoad>& load, SteppedLoad::Step step);
    void remove_from_queue(const std::shared_ptr<SteppedLoad>& load);
    std::unique_ptr<SteppedLoad> make_load(const std::string& path) const;

    // Bound forms.
    void queue_bound(std::string path, bool in_front) { queue_resource(path, in_front); }
    void cancel_bound(std::string path) { cancel_resource(path); }
    bool is_ready_bound(std::string path) const { return is_ready(path); }
    double progress_bound(std::string path) const { return get_progress(path); }
    engine::ResourcePtr get_resource_bound(std::string path) { return get_resource(path); }

    mutable std::mutex mutex_;
    std::counting_semaphore<> semaphore_{0};
    std::thread thread_;
    bool is_terminated_ = false;
    std::deque<std::shared_ptr<SteppedLoad>> queue_;
    std::unordered_map<std::string, Entry> pending_;
};

}  // namespace game
