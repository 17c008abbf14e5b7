#pragma once
#include <coroutine>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/easing.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// Animates properties (through their setters, with sub-paths such as "modulate:a") and calls
// methods after delays. Each interpolation completes on its own: "tween_completed(object, key)"
// once per interpolation, "tween_all_completed" when none is left. A waiter is tied to one
// interpolation (wait_for(id)), never to whichever ends first. Counts scaled game time, or wall
// time with ignore_time_scale (menus and credits that scroll through a slow motion).
class Tween : public Node {
    VCLASS(Tween, Node)
public:
    enum class ProcessMode { PHYSICS = 0, IDLE = 1 };

    Tween();
    static void bind(ClassBuilder<Tween>& b);

    // Returns the interpolation's id (0 when refused).
    uint64_t interpolate_property(Object* object, const std::string& property, const Variant& initial,
                                  const Variant& final_value, double duration, Trans trans = Trans::LINEAR,
                                  Ease ease = Ease::IN_OUT, double delay = 0);
    // Starts from the property's value at the moment the interpolation begins (after its delay).
    uint64_t follow_current(Object* object, const std::string& property, const Variant& final_value, double duration,
                            Trans trans = Trans::LINEAR, Ease ease = Ease::IN_OUT, double delay = 0);
    uint64_t interpolate_callback(Object* object, double delay, const std::string& method, VariantList args = {});
    // A C++ callable run after `delay`.
    uint64_t interpolate_fn(double delay, std::function<void()> fn);
    bool start();
    // Stops and removes every interpolation (their waiters stay suspended).
    bool stop_all();
    bool remove_all() { return stop_all(); }
    // Removes the interpolations of one object (and one property when given).
    bool remove(Object* object, const std::string& property = {});
    bool is_active() const { return active_ && !items_.empty(); }
    void set_active(bool a) { active_ = a; }
    bool is_repeat() const { return repeat_; }
    void set_repeat(bool r) { repeat_ = r; }
    double get_speed_scale() const { return speed_; }
    void set_speed_scale(double s) { speed_ = s; }
    ProcessMode get_tween_process_mode() const { return mode_; }
    void set_tween_process_mode(ProcessMode m) { mode_ = m; }
    bool is_ignoring_time_scale() const { return ignore_time_scale_; }
    void set_ignore_time_scale(bool v) { ignore_time_scale_ = v; }
    int get_interpolation_count() const { return int(items_.size()); }

    // co_await tween->wait_for(id): resumes when that interpolation completes.
    struct CompletionAwaiter {
        Tween* tween;
        uint64_t id;
        bool await_ready() const noexcept { return !tween || !tween->has_interpolation(id); }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            tween->add_waiter(id, h.promise().root, h);
        }
        void await_resume() const noexcept {}
    };
    CompletionAwaiter wait_for(uint64_t id) { return {this, id}; }
    bool has_interpolation(uint64_t id) const;

    void _process(double delta) override;
    void _physics_process(double delta) override;

private:
    struct Item {
        uint64_t id;
        ObjectID object;
        std::string property;
        std::string method;
        VariantList args;
        std::function<void()> fn;
        Variant initial, final_value;
        bool from_current = false;
        bool started = false;
        double duration = 0, delay = 0, elapsed = 0;
        Trans trans = Trans::LINEAR;
        Ease ease = Ease::IN_OUT;
        bool finished = false;
        struct Waiter {
            std::weak_ptr<TaskState> root;
            std::coroutine_handle<> h;
        };
        std::vector<Waiter> waiters;
    };
    void add_waiter(uint64_t id, std::weak_ptr<TaskState> root, std::coroutine_handle<> h);
    void step(double delta);
    void apply(Item& it, double w);

    std::vector<std::unique_ptr<Item>> items_;
    bool active_ = false;
    bool repeat_ = false;
    double speed_ = 1.0;
    bool ignore_time_scale_ = false;
    ProcessMode mode_ = ProcessMode::IDLE;
    uint64_t next_id_ = 1;
};

}  // namespace engine
