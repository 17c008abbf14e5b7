#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/object_id.hpp"
#include "engine/core/variant.hpp"

namespace engine {

class Object;
class Node;

// The shared state of a started coroutine chain. The owning node holds it; every pending
// wait holds only a weak reference, so a chain whose owner is freed (or that is cancelled)
// is destroyed and never resumed.
struct TaskState {
    ObjectID owner;
    uint64_t serial = 0;
    std::coroutine_handle<> handle;
    bool done = false;
    // What the chain waits on now, for debugging ("signal timeout of Timer", "0.5 s").
    std::string waiting_on;
    ~TaskState() {
        if (handle) handle.destroy();
    }
};

namespace detail {

struct PromiseBase {
    std::weak_ptr<TaskState> root;
    std::coroutine_handle<> continuation;
    bool started = false;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto& p = h.promise();
            if (p.continuation) return p.continuation;
            if (auto r = p.root.lock()) r->done = true;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    // Game code never throws; an exception escaping a coroutine is a bug.
    void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    void return_value(T v) { value = std::move(v); }
};
template <>
struct Promise<void> : PromiseBase {
    void return_void() {}
};

}  // namespace detail

// A coroutine that a node runs: `Task Letter::pickup_sequence() { co_await ...; }`.
// Lazy: nothing runs until it is started on a node (Node::start) or awaited by another task,
// which then owns it. Awaiting a Task<T> gives its return value.
template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::Promise<T> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }

    bool valid() const { return bool(h_); }
    Handle release() { return std::exchange(h_, {}); }

    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        h_.promise().continuation = parent;
        h_.promise().root = parent.promise().root;
        h_.promise().started = true;
        return h_;
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>) {
            if (!h_ || !h_.promise().value) return T{};
            return std::move(*h_.promise().value);
        }
    }

private:
    Handle h_;
};

// A cancel handle for a started task. Cancelling destroys the chain without resuming it.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> s) : state_(std::move(s)) {}
    bool is_running() const {
        auto s = state_.lock();
        return s && !s->done;
    }
    void cancel();

private:
    std::weak_ptr<TaskState> state_;
};

enum WaitFlags : uint32_t {
    WAIT_DEFAULT = 0,
    // Counts on through the tree pause whatever the owner's pause mode.
    WAIT_IGNORE_PAUSE = 1,
    // Counts real time, not scaled game time.
    WAIT_UNSCALED = 2,
};

namespace detail {
// Registration with the running SceneTree; defined in scene_tree.cpp.
void register_timed_wait(double seconds, uint32_t flags, ObjectID pause_node, std::weak_ptr<TaskState> root,
                         std::coroutine_handle<> h);
void register_frame_wait(int frames, bool physics, std::weak_ptr<TaskState> root, std::coroutine_handle<> h);
void register_signal_wait(Object* source, const std::string& signal, std::weak_ptr<TaskState> root,
                          std::coroutine_handle<> h, VariantList* out);
// False, after a log line naming the class and the signal, when `source` is null or does not
// declare `signal`; the chain of `root` is then ended. Defined in node.cpp.
bool accept_signal_wait(Object* source, const std::string& signal, std::weak_ptr<TaskState> root);
ObjectID root_owner(const std::weak_ptr<TaskState>& root);
void set_waiting_on(const std::weak_ptr<TaskState>& root, std::string what);
}  // namespace detail

// co_await wait_seconds(0.5): scaled game time; stops under the tree pause unless the pause
// node (the task's owner by default) processes during pause, or WAIT_IGNORE_PAUSE is given.
struct SecondsAwaiter {
    double seconds;
    uint32_t flags;
    ObjectID pause_node;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        ObjectID node = pause_node ? pause_node : detail::root_owner(h.promise().root);
        detail::register_timed_wait(seconds, flags, node, h.promise().root, h);
    }
    void await_resume() const noexcept {}
};
SecondsAwaiter wait_seconds(double seconds, uint32_t flags = WAIT_DEFAULT);
SecondsAwaiter wait_seconds(const Node& pause_node, double seconds, uint32_t flags = WAIT_DEFAULT);

// co_await wait_frames(n): n process frames; resumes under the tree pause too.
struct FramesAwaiter {
    int frames;
    bool physics;
    bool await_ready() const noexcept { return frames <= 0; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::register_frame_wait(frames, physics, h.promise().root, h);
    }
    void await_resume() const noexcept {}
};
inline FramesAwaiter wait_frames(int n = 1) { return {n, false}; }
inline FramesAwaiter wait_physics_frame() { return {1, true}; }

// co_await wait_signal(obj, "closed"): resumes at the next emission by anyone, inside emit,
// and gives the signal's arguments. If the source dies first the wait never resumes. A wait
// on a null source or on a signal its class does not declare could never resume either: it
// logs an error naming the class and the signal and ends the task at once (the code after
// the wait does not run).
struct SignalAwaiter {
    Object* source;
    std::string signal;
    VariantList args;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        if (!detail::accept_signal_wait(source, signal, h.promise().root)) return;
        detail::register_signal_wait(source, signal, h.promise().root, h, &args);
    }
    VariantList await_resume() { return std::move(args); }
};
SignalAwaiter wait_signal(Object* source, std::string_view signal);
inline SignalAwaiter wait_signal(Object& source, std::string_view signal) { return wait_signal(&source, signal); }

template <class T>
struct is_task : std::false_type {};
template <class T>
struct is_task<Task<T>> : std::true_type {};

}  // namespace engine
