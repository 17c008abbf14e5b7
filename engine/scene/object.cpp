/*
 * Gives every object an identity in ObjectDB, access by name to methods and properties through its
 * class info, and signals. The constructor registers the instance, and signal connections keep its
 * id rather than a pointer, so a receiver that has been destroyed is noticed by a failed lookup.
 * Connecting adds an entry to a per-signal slot, and emission walks that slot by index.
 * Disconnecting only marks entries dead; they are erased once no emission of that signal is
 * running. Property paths are read by stepping down through values and written by rebuilding them
 * from the leaf up to the root setter.
 */
#include "engine/scene/object.hpp"

#include <set>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"
#include "engine/scene/message_queue.hpp"

namespace engine {

namespace {
// Shared by all objects and signals and incremented before use, so the first id is 1 and 0 stays
// free to mean failure.
uint64_t g_connection_serial = 0;
}

// Registration happens once, on the first call. Object::bind runs while the static is still being
// initialised, so it must not call static_class_info() itself.
const ClassInfo* Object::static_class_info() {
    static const ClassInfo* info = [] {
        ClassInfo* i = ClassDB::add("Object", nullptr);
        i->type = &typeid(Object);
        ClassBuilder<Object> b(i);
        Object::bind(b);
        return i;
    }();
    return info;
}

void Object::bind(ClassBuilder<Object>& b) {
    // With no argument the answer is false; a[0] is read only when n > 0.
    b.method_vararg("has_method", [](Object* o, const Variant* a, int n) -> Variant {
        return n > 0 && o->has_method(a[0].to_string());
    });
    // The first argument is the signal name and the rest are passed on: three arguments emit the
    // named signal with two.
    b.method_vararg("emit_signal", [](Object* o, const Variant* a, int n) -> Variant {
        if (n > 0) o->emit_signalp(a[0].to_string(), a + 1, n - 1);
        return {};
    });
    b.method_vararg("get_class", [](Object* o, const Variant*, int) -> Variant { return o->get_class(); });
}

Object::Object() : id_(ObjectDB::add(this)) {}

// Runs after the derived destructors, so the id still resolves while they run. Connections that
// other objects hold to this one are left alone; their next emission finds the id gone and drops
// them.
Object::~Object() { ObjectDB::remove(id_); }

bool Object::has_method(std::string_view method) const { return get_class_info()->find_method(method) != nullptr; }

Variant Object::callv(std::string_view method, const VariantList& args) {
    return callp(method, args.data(), int(args.size()));
}

// The lookup goes through the virtual class info, so methods of the derived class are found. The
// count is checked before the call: with min_args 1 and max_args 3, four arguments log "takes 1 to
// 3 arguments, got 4" and give nil.
Variant Object::callp(std::string_view method, const Variant* args, int argc) {
    const MethodInfo* m = get_class_info()->find_method(method);
    if (!m) {
        log::error("Method not found: " + get_class() + "." + std::string(method));
        return {};
    }
    if (argc < m->min_args || argc > m->max_args) {
        log::error("Method " + get_class() + "." + std::string(method) + " takes " + std::to_string(m->min_args) +
                   (m->max_args != m->min_args ? " to " + std::to_string(m->max_args) : std::string()) +
                   " arguments, got " + std::to_string(argc));
        return {};
    }
    return m->call(this, args, argc);
}

bool Object::has_property(std::string_view name) const { return get_class_info()->find_property(name) != nullptr; }

// A missing or write-only property gives nil without a log line, so a nil result alone does not
// show whether the property exists; has_property() does.
Variant Object::get(std::string_view name) const {
    const PropertyInfo* p = get_class_info()->find_property(name);
    if (!p || !p->getter) return {};
    return p->getter(this);
}

// True means that the setter was called, not that it accepted the value.
bool Object::set(std::string_view name, const Variant& value) {
    const PropertyInfo* p = get_class_info()->find_property(name);
    if (!p || !p->setter) {
        log::error("Property not found or read-only: " + get_class() + "." + std::string(name));
        return false;
    }
    p->setter(this, value);
    return true;
}

namespace {

// Reads one step of a property path. False means that the base has no such component, which lets
// callers tell a missing key from a stored nil.
bool get_sub(const Variant& base, std::string_view key, Variant& out) {
    switch (base.type()) {
        case Variant::Type::VECTOR2: {
            Vector2 v = base.to_vector2();
            if (key == "x") {
                out = v.x;
                return true;
            }
            if (key == "y") {
                out = v.y;
                return true;
            }
            return false;
        }
        case Variant::Type::COLOR: {
            Color c = base.to_color();
            if (key == "r") {
                out = double(c.r);
                return true;
            }
            if (key == "g") {
                out = double(c.g);
                return true;
            }
            if (key == "b") {
                out = double(c.b);
                return true;
            }
            if (key == "a") {
                out = double(c.a);
                return true;
            }
            return false;
        }
        case Variant::Type::RECT2: {
            Rect2 r = base.to_rect2();
            if (key == "position") {
                out = r.position;
                return true;
            }
            if (key == "size") {
                out = r.size;
                return true;
            }
            return false;
        }
        case Variant::Type::DICTIONARY: {
            Dictionary d = base.to_dictionary();
            if (!d.has(std::string(key))) return false;
            out = d.get(std::string(key));
            return true;
        }
        case Variant::Type::OBJECT: {
            Object* o = base.to_object();
            // Checked first because get() gives nil for an unknown name, which would otherwise
            // count as success.
            if (!o || !o->has_property(key)) return false;
            out = o->get(key);
            return true;
        }
        case Variant::Type::RESOURCE: {
            auto r = base.to_resource();
            return r && r->get_property(key, out);
        }
        default: return false;
    }
}

// Writes `value` into the sub-component; containers, objects and resources are changed in place.
bool set_sub(Variant& base, std::string_view key, const Variant& value) {
    switch (base.type()) {
        case Variant::Type::VECTOR2: {
            Vector2 v = base.to_vector2();
            if (key == "x") v.x = value.to_float();
            else if (key == "y") v.y = value.to_float();
            else return false;
            // to_vector2() gave a copy, so the changed vector has to be stored back into base; the
            // colour and rectangle cases do the same.
            base = v;
            return true;
        }
        case Variant::Type::COLOR: {
            Color c = base.to_color();
            float f = float(value.to_float());
            if (key == "r") c.r = f;
            else if (key == "g") c.g = f;
            else if (key == "b") c.b = f;
            else if (key == "a") c.a = f;
            else return false;
            base = c;
            return true;
        }
        case Variant::Type::RECT2: {
            Rect2 r = base.to_rect2();
            if (key == "position") r.position = value.to_vector2();
            else if (key == "size") r.size = value.to_vector2();
            else return false;
            base = r;
            return true;
        }
        case Variant::Type::DICTIONARY: {
            Dictionary d = base.to_dictionary();
            d.set(std::string(key), value);
            return true;
        }
        case Variant::Type::OBJECT: {
            Object* o = base.to_object();
            return o && o->set(key, value);
        }
        case Variant::Type::RESOURCE: {
            auto r = base.to_resource();
            return r && r->set_property(key, value);
        }
        default: return false;
    }
}

}  // namespace

// Only ":" separates steps, so "shader_param/width" is a single property name. For "modulate:a",
// get() fetches the colour and get_sub() then takes its "a" component.
Variant Object::get_indexed(std::string_view path) const {
    auto parts = str::split(path, ":");
    Variant v = get(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        Variant next;
        // One step that cannot be resolved makes the whole result nil, without a log line.
        if (!get_sub(v, parts[i], next)) return {};
        v = next;
    }
    return v;
}

bool Object::set_indexed(std::string_view path, const Variant& value) {
    auto parts = str::split(path, ":");
    if (parts.size() == 1) return set(parts[0], value);
    // Tested up front because get() would turn a missing root into a plain nil and hide the real
    // cause.
    if (!has_property(parts[0])) {
        log::error("Property not found: " + get_class() + "." + parts[0]);
        return false;
    }
    // Walk down, remembering each level, then write back up so value types are updated.
    std::vector<Variant> chain{get(parts[0])};
    // Stops before the last part, which is written rather than read. Afterwards chain[i] holds the
    // value reached after part i.
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        Variant next;
        if (!get_sub(chain.back(), parts[i], next)) return false;
        chain.push_back(next);
    }
    Variant leaf = value;
    // For a path "r:position:x", i = 2 writes x into the vector in chain[1], then i = 1 writes
    // that vector into the rectangle in chain[0]. The loop ends at i = 0, so the unsigned index
    // never wraps.
    for (size_t i = parts.size() - 1; i >= 1; --i) {
        Variant& holder = chain[i - 1];
        if (!set_sub(holder, parts[i], leaf)) {
            log::error("Cannot set " + std::string(path) + " on " + get_class());
            return false;
        }
        leaf = holder;
    }
    // The root setter runs even when a nested object or dictionary was already changed in place,
    // so the owner sees every successful path write.
    return set(parts[0], chain[0]);
}

// The pointer goes into signals_ and is good only until slot() adds another signal.
const Object::SignalSlot* Object::find_slot(std::string_view signal) const {
    for (const SignalSlot& s : signals_)
        if (s.name == signal) return &s;
    return nullptr;
}

// Finds the slot or appends an empty one. Appending may move all slots, which invalidates pointers
// and references to them taken earlier.
Object::SignalSlot& Object::slot(std::string_view signal) {
    if (SignalSlot* s = find_slot(signal)) return *s;
    SignalSlot& s = signals_.emplace_back();
    s.name = std::string(signal);
    return s;
}

// Erasing shifts the later connections down, which would make a running emission skip some. While
// emitting is above zero the dead entries therefore stay, and the emission calls this again when
// it ends.
void Object::compact(SignalSlot& s) {
    if (s.emitting > 0 || !s.has_dead) return;
    std::erase_if(s.connections, [](const Connection& c) { return c.dead; });
    s.has_dead = false;
}

bool Object::has_signal(std::string_view signal) const { return get_class_info()->find_signal(signal) != nullptr; }

Error Object::connect(std::string_view signal, Object* target, std::string_view method, VariantList binds,
                      uint32_t flags) {
    if (!target) {
        log::error("connect: null target for signal " + std::string(signal) + " of " + get_class());
        return Error::ERR_INVALID_PARAMETER;
    }
    // check_signal() gives an empty string for a declared signal and a description of the problem
    // otherwise.
    if (std::string problem = get_class_info()->check_signal(signal); !problem.empty()) {
        log::error("connect: " + problem + " (to " + target->get_class() + "." + std::string(method) + ")");
        return Error::ERR_DOES_NOT_EXIST;
    }
    const MethodInfo* m = target->get_class_info()->find_method(method);
    if (!m) {
        log::error("connect: " + target->get_class() + " has no method " + std::string(method) + " (signal " +
                   std::string(signal) + " of " + get_class() + ")");
        return Error::ERR_METHOD_NOT_FOUND;
    }
    // Signal, target and method alone make a duplicate: a second connection that differs only in
    // its binds or flags is refused too.
    if (is_connected(signal, target, method)) {
        log::error("Signal " + std::string(signal) + " is already connected to " + target->get_class() + "." +
                   std::string(method));
        return Error::ERR_ALREADY_IN_USE;
    }
    Connection c;
    c.target = target->get_instance_id();
    c.method = std::string(method);
    c.method_info = m;
    c.binds = std::move(binds);
    c.flags = flags;
    c.id = ++g_connection_serial;
    slot(signal).connections.push_back(std::move(c));
    return Error::OK;
}

// An empty key leaves the connection without a member, so disconnect_member() and the by-name
// disconnect() both pass it over. The returned id is the way to remove it.
uint64_t Object::connect_fn(std::string_view signal, const Object* lifetime,
                            std::function<void(const Variant*, int)> fn, uint32_t flags) {
    return connect_member(signal, lifetime, std::move(fn), MemberKey{}, flags);
}

// Unlike the by-name connect(), this does not look for duplicates: connecting the same handler
// twice makes it run twice per emission.
uint64_t Object::connect_member(std::string_view signal, const Object* target,
                                std::function<void(const Variant*, int)> fn, MemberKey key, uint32_t flags) {
    if (std::string problem = get_class_info()->check_signal(signal); !problem.empty()) {
        log::error("connect: " + problem + (target ? " (handler of " + target->get_class() + ")" : std::string()));
        return 0;
    }
    Connection c;
    // An empty id means no lifetime to watch; emission then skips the lookup and calls fn for as
    // long as the emitter exists.
    c.target = target ? target->get_instance_id() : ObjectID{};
    c.fn = std::move(fn);
    if (key.type) c.member = std::make_unique<const MemberKey>(key);
    c.flags = flags;
    c.id = ++g_connection_serial;
    const uint64_t id = c.id;
    slot(signal).connections.push_back(std::move(c));
    return id;
}

void Object::disconnect(std::string_view signal, Object* target, std::string_view method) {
    SignalSlot* s = find_slot(signal);
    if (!s || !target) return;
    for (auto& c : s->connections)
        if (!c.dead && !c.fn && c.target == target->get_instance_id() && c.method == method) {
            c.dead = true;
            s->has_dead = true;
        }
    compact(*s);
}

// Matches on the id alone, so it needs no target and removes connections of either kind. An
// unknown id changes nothing.
void Object::disconnect_id(std::string_view signal, uint64_t connection_id) {
    SignalSlot* s = find_slot(signal);
    if (!s) return;
    for (auto& c : s->connections)
        if (c.id == connection_id) {
            c.dead = true;
            s->has_dead = true;
        }
    compact(*s);
}

bool Object::is_connected(std::string_view signal, const Object* target, std::string_view method) const {
    const SignalSlot* s = find_slot(signal);
    if (!s || !target) return false;
    for (const auto& c : s->connections)
        if (!c.dead && !c.fn && c.target == target->get_instance_id() && c.method == method) return true;
    return false;
}

void Object::disconnect_member(std::string_view signal, const Object* target, const MemberKey& key) {
    SignalSlot* s = find_slot(signal);
    if (!s || !target) return;
    for (auto& c : s->connections)
        if (!c.dead && c.member && c.target == target->get_instance_id() && *c.member == key) {
            c.dead = true;
            s->has_dead = true;
        }
    compact(*s);
}

bool Object::is_connected_member(std::string_view signal, const Object* target, const MemberKey& key) const {
    const SignalSlot* s = find_slot(signal);
    if (!s || !target) return false;
    for (const auto& c : s->connections)
        if (!c.dead && c.member && c.target == target->get_instance_id() && *c.member == key) return true;
    return false;
}

std::vector<ConnectionInfo> Object::get_connections() const {
    std::vector<ConnectionInfo> out;
    for (const SignalSlot& s : signals_)
        for (const Connection& c : s.connections) {
            // A receiver may have died without an emission having marked the entry yet, so its id
            // is looked up as well as the flag.
            if (c.dead || (c.target && !ObjectDB::get(c.target))) continue;
            out.push_back({s.name, c.target, c.fn ? std::string() : c.method, c.binds, c.flags});
        }
    return out;
}

int Object::get_connection_count(std::string_view signal) const {
    const SignalSlot* s = find_slot(signal);
    if (!s) return 0;
    int n = 0;
    for (const auto& c : s->connections)
        if (!c.dead && (!c.target || ObjectDB::get(c.target))) ++n;
    return n;
}

void Object::report_undeclared_emission(std::string_view signal) const {
    std::string problem = get_class_info()->check_signal(signal);
    if (problem.empty()) return;
    // Once per class and name: an emission in a per-frame hook would flood the log.
    static std::set<std::string, std::less<>> reported;
    // insert() reports true only for a new key, so later emissions of the same class and signal
    // stay quiet.
    if (reported.insert(get_class() + "." + std::string(signal)).second) log::error("emit_signal: " + problem);
}

void Object::emit_signalp(std::string_view signal, const Variant* args, int argc) {
    SignalSlot* s = find_slot(signal);
#ifndef NDEBUG
    // A signal with a slot was declared: its first connection checked it.
    if (!s) report_undeclared_emission(signal);
#endif
    if (!s || s->connections.empty()) return;
    // Only the connections present when the emission started are called. A handler that
    // connects more may move the list, so each one is looked up by index and nothing of it
    // is held across a call.
    const size_t count = s->connections.size();
    // An index survives signals_ being reallocated when a handler connects a signal that had no
    // slot; the pointer s does not.
    const size_t slot_index = size_t(s - signals_.data());
    const ObjectID self = id_;
    ObjectDB::prefetch(self);  // read after each handler
    // Holds off compact() so that i and count stay valid. It is a counter because a handler may
    // emit the same signal again.
    ++s->emitting;
    std::vector<Variant> merged;
    for (size_t i = 0; i < count; ++i) {
        Connection& c = s->connections[i];
        if (c.dead) continue;
        Object* target = nullptr;
        if (c.target) {
            target = ObjectDB::get(c.target);
            if (!target) {  // the receiver died: disconnect it
                c.dead = true;
                s->has_dead = true;
                continue;
            }
        }
        // Marked before the call, so a handler that emits this signal again does not run a second
        // time. For a deferred connection, queueing counts as the one call.
        if (c.flags & CONNECT_ONESHOT) {
            c.dead = true;
            s->has_dead = true;
        }
        const Variant* call_args = args;
        int call_argc = argc;
        // Bound values follow the emitted ones: two arguments and one bind give three, with the
        // bind last. Merging into a local also keeps the arguments valid if the handler moves the
        // connection list.
        if (!c.binds.empty()) {
            merged.assign(args, args + argc);
            merged.insert(merged.end(), c.binds.begin(), c.binds.end());
            call_args = merged.data();
            call_argc = int(merged.size());
        }
        if (c.flags & CONNECT_DEFERRED) {
            // The queue runs later, when the caller's argument array may be gone, so the call owns
            // its own copy.
            VariantList copy(call_args, call_args + call_argc);
            if (c.fn) {
                auto fn = c.fn;
                MessageQueue::get().push_callable(c.target, [fn, copy]() { fn(copy.data(), int(copy.size())); });
            } else {
                MessageQueue::get().push_call(c.target, c.method, std::move(copy));
            }
            continue;
        }
        if (c.fn) {
            // Copy: the handler may disconnect itself, which must not destroy the running callable.
            auto fn = c.fn;
            fn(call_args, call_argc);
        } else if (c.method_info && call_argc >= c.method_info->min_args && call_argc <= c.method_info->max_args) {
            // Resolved at connect time: the target's class never changes.
            c.method_info->call(target, call_args, call_argc);
        } else {
            // Copied because the handler may connect more and move the list that c refers to.
            const std::string method = c.method;
            target->callp(method, call_args, call_argc);  // reports the argument mismatch
        }
        // A handler may have freed the emitter; stop at once then.
        if (!ObjectDB::get(self)) return;
        // Fetched again by index, since the handler may have moved signals_.
        s = &signals_[slot_index];
    }
    // The early return above skips this because the slot went away with the emitter. In a nested
    // emission the count is still positive here, so the outermost one does the erasing.
    --s->emitting;
    compact(*s);
}

void Object::set_meta(const std::string& key, const Variant& v) {
    // Created on the first write, so objects without metadata carry only a null pointer; both
    // readers test for it.
    if (!meta_) meta_ = std::make_unique<Dictionary>();
    meta_->set(key, v);
}
Variant Object::get_meta(const std::string& key, const Variant& fallback) const {
    return meta_ ? meta_->get(key, fallback) : fallback;
}
bool Object::has_meta(const std::string& key) const { return meta_ && meta_->has(key); }

// Variant's object conversions live here, next to the object registry.
Variant::Variant(const Object* o) : v_(o ? ObjectRef{o->get_instance_id()} : ObjectRef{}) {
    // A null pointer becomes the empty alternative instead of an object reference with an empty
    // id.
    if (!o) v_ = std::monostate{};
}

}  // namespace engine
