/*
 * Loads resources step by step on a worker thread and keeps the results in a table by path.
 * queue_resource adds an unfinished entry and its load together and wakes the worker, which polls
 * the head of the queue until each load is done or failed, then stores the outcome. The mutex
 * guards queue, table and stop flag, and is released around each poll. While the worker runs, an
 * unfinished entry always has its load in the queue; get_resource relies on this when it waits.
 */
#include "game/global/Loader.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Singletons.hpp"

namespace game {

namespace {

// One factory is shared by all loaders. Only make_load reads it, on the thread that queues a path,
// never on the worker.
Loader::LoadFactory& load_factory() {
    static Loader::LoadFactory factory;
    return factory;
}
}  // namespace

VREGISTER(Loader)

void Loader::bind(engine::ClassBuilder<Loader>& b) {
    b.method("queue_resource", &Loader::queue_bound, {engine::Variant(false)});
    b.method("cancel_resource", &Loader::cancel_bound);
    b.method("is_ready", &Loader::is_ready_bound);
    b.method("get_resource", &Loader::get_resource_bound);
    b.method("get_progress", &Loader::progress_bound);
    b.method("get_queue_size", &Loader::get_queue_size);
}

Loader::Loader() { set_name(names::LOADER); }

// The worker must be joined before the members go: it uses the mutex and the queue, and destroying
// a joinable std::thread ends the program.
Loader::~Loader() {
    stop();
    Singletons::remove(*this);
}

Loader& Loader::get() {
    return Singletons::expect<Loader>(
        "Loader::get() before the singletons were added; use Loader::try_get() where it may be absent");
}

Loader* Loader::try_get() { return Singletons::find<Loader>(); }

void Loader::set_load_factory(LoadFactory factory) { load_factory() = std::move(factory); }

std::unique_ptr<SteppedLoad> Loader::make_load(const std::string& path) const {
    const LoadFactory& factory = load_factory();
    return factory ? factory(path) : SteppedLoad::whole_file(path);
}

void Loader::_enter_tree() {
    {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) return;
        // Cleared before the thread starts; after an earlier stop the new worker would otherwise
        // see the old flag and return at once.
        is_terminated_ = false;
    }
    thread_ = std::thread([this] { thread_func(); });
    Helper::debug_output("Loader starting: 0", 1);
}

void Loader::_exit_tree() { stop(); }

bool Loader::is_running() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable() && !is_terminated_;
}

void Loader::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        Helper::debug_output("Loader exit", 1);
        // The flag is set under the lock, then the release wakes a worker asleep in acquire. The
        // join comes after the lock is dropped, because the worker needs the mutex to read the
        // flag. Finished entries stay in the table.
        is_terminated_ = true;
        // What is still queued is dropped: quitting must not wait for every room to load.
        for (const auto& load : queue_) pending_.erase(load->get_path());
        queue_.clear();
    }
    semaphore_.release();
    thread_.join();
}

void Loader::thread_func() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (is_terminated_) return;
        }
        thread_process();
    }
}

void Loader::thread_process() {
    // Each queued load releases the semaphore once, but one wake-up drains the whole queue. With
    // three loads queued before the worker wakes, the first pass runs all three and the next two
    // find nothing to do.
    semaphore_.acquire();
    std::unique_lock lock(mutex_);
    // The head is taken anew before every step, so a load put at the head meanwhile runs
    // next and the interrupted one resumes after it.
    while (!queue_.empty() && !is_terminated_) {
        // The shared pointer keeps the load alive if it is cancelled while its step runs without
        // the lock.
        std::shared_ptr<SteppedLoad> load = queue_.front();
        lock.unlock();
        const SteppedLoad::Step step = load->poll();
        lock.lock();
        if (step != SteppedLoad::Step::RUNNING) finish_step(load, step);
    }
}

// Called with the lock held.
void Loader::finish_step(const std::shared_ptr<SteppedLoad>& load, SteppedLoad::Step step) {
    // A path cancelled (or cancelled and queued again) meanwhile is not recorded.
    auto it = pending_.find(load->get_path());
    if (it != pending_.end() && it->second.load == load) {
        // A failed load also becomes finished, with a null resource. is_ready is then true, and
        // the path isn't tried again until it is cancelled.
        it->second.resource = step == SteppedLoad::Step::DONE ? load->get_resource() : nullptr;
        it->second.finished = true;
        it->second.load = nullptr;
    }
    remove_from_queue(load);
}

// Called with the lock held.
void Loader::remove_from_queue(const std::shared_ptr<SteppedLoad>& load) {
    auto it = std::find(queue_.begin(), queue_.end(), load);
    if (it != queue_.end()) queue_.erase(it);
}

void Loader::queue_resource(const std::string& path, bool p_in_front) {
    {
        std::lock_guard lock(mutex_);
        // Tested again further down, since the lock is free during the cache lookup and the
        // creation of the load, and another thread may add the path in between.
        if (pending_.count(path)) return;
    }
    if (engine::ResourceLoader::has_cached(path)) {
        engine::ResourcePtr cached = engine::ResourceLoader::load(path);
        std::lock_guard lock(mutex_);
        if (!pending_.count(path)) pending_[path] = Entry{nullptr, cached, true};
        return;
    }
    std::shared_ptr<SteppedLoad> load = make_load(path);
    if (!load) {
        Helper::debug_output("Loader: nothing to load at " + path, 2);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (pending_.count(path)) return;
        if (p_in_front) queue_.push_front(load);
        else queue_.push_back(load);
        pending_[path] = Entry{load, nullptr, false};
    }
    semaphore_.release();
}

void Loader::cancel_resource(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(path);
    if (it == pending_.end()) return;
    // A step already running is not interrupted; its load is just not polled again, and
    // finish_step discards a result that still arrives.
    if (it->second.load) remove_from_queue(it->second.load);
    pending_.erase(it);
}

bool Loader::is_ready(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(path);
    return it != pending_.end() && it->second.finished;
}

double Loader::get_progress(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(path);
    if (it == pending_.end()) return -1.0;
    if (it->second.finished) return 1.0;
    const int stages = it->second.load->get_stage_count();
    // With 4 stages of which 2 are finished this gives 0.5; a load that reports no stages stays at
    // 0.0 until it finishes.
    return stages > 0 ? double(it->second.load->get_stage()) / stages : 0.0;
}

int Loader::get_queue_size() const {
    std::lock_guard lock(mutex_);
    return int(queue_.size());
}

engine::ResourcePtr Loader::get_resource(const std::string& path) {
    std::unique_lock lock(mutex_);
    auto it = pending_.find(path);
    if (it == pending_.end()) {
        lock.unlock();
        return engine::ResourceLoader::load(path);
    }
    if (it->second.finished) return it->second.resource;

    std::shared_ptr<SteppedLoad> load = it->second.load;
    const bool worker = thread_.joinable() && !is_terminated_;
    if (!worker) {
        // No worker runs (before start-up or after the stop): finish the load here.
        remove_from_queue(load);
        // Erasing the entry makes the iterator invalid; the local pointer keeps the load for the
        // polling below, which runs on the calling thread.
        pending_.erase(it);
        lock.unlock();
        SteppedLoad::Step step = SteppedLoad::Step::RUNNING;
        while (step == SteppedLoad::Step::RUNNING) step = load->poll();
        return step == SteppedLoad::Step::DONE ? load->get_resource() : nullptr;
    }
    if (queue_.front() != load) {
        remove_from_queue(load);
        queue_.push_front(load);
    }
    lock.unlock();
    // The main thread runs no frames meanwhile; it sleeps about a frame at a time.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(WAIT_SLEEP_MS));
        lock.lock();
        // Leaving the queue is the signal, not the finished flag, so the wait also ends when the
        // load is cancelled or the loader stops; the result is then null. The break keeps the lock
        // held for the table access below.
        if (std::find(queue_.begin(), queue_.end(), load) == queue_.end()) break;
        lock.unlock();
    }
    engine::ResourcePtr resource;
    // Looked up afresh, because the table may have changed while the lock was free.
    it = pending_.find(path);
    if (it != pending_.end() && it->second.finished) {
        resource = it->second.resource;
        pending_.erase(it);
    }
    return resource;
}

}  // namespace game
