/*
 * Keeps a list of timed items, each of which animates a property, calls a method by name or runs a
 * C++ callable. Items may be queued at any time, but time advances only while start() has set
 * active_. The step first moves the items forward and gathers the ids of those that end, then
 * emits their completed signals and resumes their waiters, and last checks whether the whole batch
 * is done. Signals, setters and callbacks run foreign code in the middle of this, so the step
 * looks items and the tween itself up again by id.
 */
#include "engine/scene/tween.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/signal_names.hpp"

namespace engine {

VREGISTER(Tween)

void Tween::bind(ClassBuilder<Tween>& b) {
    b.property("repeat", &Tween::is_repeat, &Tween::set_repeat);
    b.property("playback_speed", &Tween::get_speed_scale, &Tween::set_speed_scale);
    b.property("playback_process_mode", &Tween::get_tween_process_mode, &Tween::set_tween_process_mode);
    b.property("ignore_time_scale", &Tween::is_ignoring_time_scale, &Tween::set_ignore_time_scale);
    b.method("start", &Tween::start);
    b.method("stop_all", &Tween::stop_all);
    b.method("remove_all", &Tween::remove_all);
    b.method("is_active", &Tween::is_active);
    b.method_vararg("interpolate_property", [](Tween* t, const Variant* a, int n) -> Variant {
        // Object, key, initial value, final value and duration are required; with fewer arguments
        // the call returns 0, the id of a refused interpolation.
        if (n < 5) return Variant(0);
        return int64_t(t->interpolate_property(a[0].to_object(), a[1].to_string(), a[2], a[3], a[4].to_float(),
                                               n > 5 ? Trans(a[5].to_int()) : Trans::LINEAR,
                                               n > 6 ? Ease(a[6].to_int()) : Ease::IN_OUT,
                                               n > 7 ? a[7].to_float() : 0.0));
    });
    b.signal(scene::signals::TWEEN_STARTED, {"object", "key"});
    b.signal(scene::signals::TWEEN_COMPLETED, {"object", "key"});
    b.signal(scene::signals::TWEEN_ALL_COMPLETED);
}

Tween::Tween() { set_name("Tween"); }

uint64_t Tween::interpolate_property(Object* object, const std::string& property, const Variant& initial,
                                     const Variant& final_value, double duration, Trans trans, Ease ease,
                                     double delay) {
    if (!object) {
        log::error("Tween " + get_name() + ": interpolate_property on a null object (" + property + ")");
        return 0;
    }
    if (duration < 0) {
        log::error("Tween " + get_name() + ": negative duration for " + property);
        return 0;
    }
    auto it = std::make_unique<Item>();
    // Ids start at 1, which leaves 0 free to mean refused.
    it->id = next_id_++;
    // The target is held by id, not by pointer, so the step can notice that it has been destroyed.
    it->object = object->get_instance_id();
    it->property = property;
    it->initial = initial;
    it->final_value = final_value;
    it->duration = duration;
    it->delay = delay;
    it->trans = trans;
    it->ease = ease;
    uint64_t id = it->id;
    items_.push_back(std::move(it));
    return id;
}

uint64_t Tween::follow_current(Object* object, const std::string& property, const Variant& final_value, double duration,
                               Trans trans, Ease ease, double delay) {
    uint64_t id = interpolate_property(object, property, Variant(), final_value, duration, trans, ease, delay);
    // The new item was pushed last, so back() is the one just made. Its nil initial value is
    // replaced in step when the item begins.
    if (id) items_.back()->from_current = true;
    return id;
}

uint64_t Tween::interpolate_callback(Object* object, double delay, const std::string& method, VariantList args) {
    if (!object) {
        log::error("Tween " + get_name() + ": interpolate_callback on a null object (" + method + ")");
        return 0;
    }
    auto it = std::make_unique<Item>();
    it->id = next_id_++;
    it->object = object->get_instance_id();
    // The property stays empty; a set method or fn is what makes step treat the item as a call.
    it->method = method;
    it->args = std::move(args);
    it->delay = delay;
    uint64_t id = it->id;
    items_.push_back(std::move(it));
    return id;
}

uint64_t Tween::interpolate_fn(double delay, std::function<void()> fn) {
    auto it = std::make_unique<Item>();
    it->id = next_id_++;
    it->fn = std::move(fn);
    it->delay = delay;
    uint64_t id = it->id;
    items_.push_back(std::move(it));
    return id;
}

bool Tween::start() {
    active_ = true;
    return true;
}

bool Tween::stop_all() {
    // No completed signals are sent for the items dropped here.
    items_.clear();
    active_ = false;
    return true;
}

// Without a property, the object's delayed method calls go too; with one, they stay, as their own
// property is empty. Waiters of a removed item are dropped with it and are not resumed.
bool Tween::remove(Object* object, const std::string& property) {
    if (!object) return false;
    ObjectID id = object->get_instance_id();
    std::erase_if(items_, [&](const std::unique_ptr<Item>& it) {
        return it->object == id && (property.empty() || it->property == property);
    });
    return true;
}

// A finished item stays in the list until the whole batch ends, so the flag has to be tested as
// well as the id. Awaiting an interpolation that has already ended therefore continues at once.
bool Tween::has_interpolation(uint64_t id) const {
    for (const auto& it : items_)
        if (it->id == id && !it->finished) return true;
    return false;
}

void Tween::add_waiter(uint64_t id, std::weak_ptr<TaskState> root, std::coroutine_handle<> h) {
    for (auto& it : items_)
        if (it->id == id) {
            it->waiters.push_back({std::move(root), h});
            return;
        }
}

void Tween::_process(double delta) {
    if (mode_ == ProcessMode::IDLE) step(ignore_time_scale_ ? Engine::unscaled_delta(delta, false) : delta);
}

void Tween::_physics_process(double delta) {
    if (mode_ == ProcessMode::PHYSICS) step(ignore_time_scale_ ? Engine::unscaled_delta(delta, true) : delta);
}

void Tween::apply(Item& it, double w) {
    Object* obj = ObjectDB::get(it.object);
    if (!obj) return;
    if (!it.property.empty()) obj->set_indexed(it.property, interpolate_variant(it.initial, it.final_value, w));
}

// Advances the batch by one frame. With speed_ 2, a delta of 0.016 counts as 0.032, for delays as
// well as durations.
void Tween::step(double delta) {
    if (!active_ || items_.empty()) return;
    delta *= speed_;
    // A handler may destroy this tween. The id is kept in a local so that, after signals and
    // callbacks, the step can ask ObjectDB and return without touching members.
    const ObjectID self = get_instance_id();
    // Items may be added by callbacks; only those present now advance this frame.
    const size_t count = items_.size();
    // Ids rather than pointers, because handlers run before the second loop gets to them and may
    // remove items.
    std::vector<uint64_t> completed;
    // The second bound is needed because a callback can also shrink the list, for example through
    // stop_all.
    for (size_t i = 0; i < count && i < items_.size(); ++i) {
        Item& it = *items_[i];
        if (it.finished) continue;
        it.elapsed += delta;
        if (it.elapsed < it.delay - 1e-9) continue;
        Object* obj = it.object ? ObjectDB::get(it.object) : nullptr;
        if (it.object && !obj) {
            it.finished = true;  // the target is gone: drop it silently
            continue;
        }
        if (!it.started) {
            it.started = true;
            // Read after the delay has passed, so changes made to the property during the wait
            // count. A repeat clears started, so the value is read afresh in each round.
            if (it.from_current && obj) it.initial = obj->get_indexed(it.property);
            if (!it.property.empty()) emit_signal(scene::signals::TWEEN_STARTED, obj, it.property);
            if (!ObjectDB::get(self)) return;
        }
        if (!it.method.empty() || it.fn) {
            // Set before the call, so has_interpolation already answers false inside it.
            it.finished = true;
            completed.push_back(it.id);
            if (it.fn) {
                // A copy, because the callable may call stop_all and so destroy the stored
                // function while it is running.
                auto fn = it.fn;
                fn();
            } else {
                obj->callv(it.method, it.args);
            }
            if (!ObjectDB::get(self)) return;
            continue;
        }
        // With delay 0.5, duration 0.4 and elapsed 0.6, t is 0.25. A zero duration gives 1 and so
        // jumps to the end value, with no division by zero.
        double t = it.duration <= 0 ? 1.0 : (it.elapsed - it.delay) / it.duration;
        if (t >= 1.0 - 1e-9) {
            // The weight is exactly 1, past the easing curve, so an overshooting frame still lands
            // on the final value.
            apply(it, 1.0);
            it.finished = true;
            completed.push_back(it.id);
        } else {
            apply(it, ease_value(it.trans, it.ease, t));
        }
    }
    for (uint64_t id : completed) {
        Item* it = nullptr;
        for (auto& p : items_)
            if (p->id == id) it = p.get();
        if (!it) continue;
        Object* obj = ObjectDB::get(it->object);
        std::string key = it->property.empty() ? it->method : it->property;
        // Moved out before the signal, since a handler may remove the item. It also means a
        // repeated round does not resume the same coroutines again.
        auto waiters = std::move(it->waiters);
        it->waiters.clear();
        emit_signal(scene::signals::TWEEN_COMPLETED, obj, key);
        if (!ObjectDB::get(self)) return;
        for (auto& w : waiters) {
            auto r = w.root.lock();
            // A waiter is resumed only if its root task still exists and has not ended; otherwise
            // its handle is left alone.
            if (r && !r->done) {
                r->waiting_on.clear();
                w.h.resume();
            }
            if (!ObjectDB::get(self)) return;
        }
    }
    // Items that handlers have just added are unfinished and keep the batch going. If a handler
    // emptied the list, the all-completed signal is not sent.
    bool all_done = true;
    for (const auto& p : items_)
        if (!p->finished) all_done = false;
    if (all_done && !items_.empty()) {
        if (repeat_) {
            for (auto& p : items_) {
                p->finished = false;
                p->started = false;
                // Delays count again in the next round, and time beyond the end of this one is not
                // carried over.
                p->elapsed = 0;
            }
        } else {
            // Cleared before the signal, so a handler can queue a new batch and call start()
            // without losing it.
            items_.clear();
            active_ = false;
        }
        emit_signal(scene::signals::TWEEN_ALL_COMPLETED);
    }
}

}  // namespace engine
