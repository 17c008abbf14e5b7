#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/object_id.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/class_db.hpp"
#include "engine/scene/object_db.hpp"

namespace engine {

enum ConnectFlags : uint32_t {
    CONNECT_DEFAULT = 0,
    // Runs from the deferred queue at the end of the tick instead of inside emit.
    CONNECT_DEFERRED = 1,
    // Disconnects itself before its first call.
    CONNECT_ONESHOT = 4,
};

// Which member function a typed connection calls, so that it can be found again.
struct MemberKey {
    const std::type_info* type = nullptr;
    unsigned char bytes[2 * sizeof(void*)] = {};
    template <class M>
    static MemberKey of(M m) {
        static_assert(sizeof(M) <= sizeof(bytes), "member function pointers of this class are too wide");
        MemberKey k;
        k.type = &typeid(M);
        std::memcpy(k.bytes, &m, sizeof(M));
        return k;
    }
    bool operator==(const MemberKey& o) const {
        return type && o.type && *type == *o.type && std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
    }
};

// One connection of a signal: a method of a target object called by name, or a C++
// callable tied to the lifetime of `target` (with the member it calls, for a typed one).
struct Connection {
    ObjectID target;
    std::string method;
    const MethodInfo* method_info = nullptr;
    std::function<void(const Variant* args, int argc)> fn;
    // Apart, so that a connection stays within two cache lines for quick emission.
    std::unique_ptr<const MemberKey> member;
    VariantList binds;
    uint64_t id = 0;
    uint32_t flags = 0;
    bool dead = false;
};

// A live connection as get_connections() lists it.
struct ConnectionInfo {
    std::string signal;
    ObjectID target;
    // Empty for C++ callables.
    std::string method;
    VariantList binds;
    uint32_t flags = 0;
};

// Base of everything with an identity: nodes and the singletons. Carries the reflected
// properties, methods callable by name, and signals.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static const ClassInfo* static_class_info();
    virtual const ClassInfo* get_class_info() const { return static_class_info(); }
    static constexpr const char* static_class_name() { return "Object"; }
    static void bind(ClassBuilder<Object>& b);

    ObjectID get_instance_id() const { return id_; }
    const std::string& get_class() const { return get_class_info()->name; }
    // True for the class and every registered base ("NPC", "KinematicBody2D", "Node").
    bool is_class(std::string_view name) const { return get_class_info()->is_a(name); }

    // Reflection by name.
    bool has_method(std::string_view method) const;
    // Calls a method by name; a missing method or a wrong argument count logs and gives nil.
    Variant callv(std::string_view method, const VariantList& args);
    Variant callp(std::string_view method, const Variant* args, int argc);
    template <class... A>
    Variant call(std::string_view method, A&&... args) {
        const Variant list[] = {Variant(), to_variant(std::forward<A>(args))...};
        return callp(method, list + 1, int(sizeof...(A)));
    }
    // Calls only when the method exists; gives nil otherwise, silently.
    template <class... A>
    Variant call_if_exists(std::string_view method, A&&... args) {
        if (!has_method(method)) return {};
        return call(method, std::forward<A>(args)...);
    }
    bool has_property(std::string_view name) const;
    Variant get(std::string_view name) const;
    // Sets through the property's setter; false (and a log line) when there is no such property.
    bool set(std::string_view name, const Variant& value);
    // Property paths with sub-components: "modulate:a", "position:x", "shader_param/width".
    Variant get_indexed(std::string_view path) const;
    bool set_indexed(std::string_view path, const Variant& value);

    // Signals. Emission is synchronous, in connection order; connections made during an
    // emission are not called by it, removals take effect at once.
    //
    // Only the signals the class declares (ClassBuilder::signal, bases included) can be
    // connected: a misspelt name logs an error naming the class and the signal and connects
    // nothing. Debug builds also log the emission of an undeclared signal, once per name.
    bool has_signal(std::string_view signal) const;
    // ERR_DOES_NOT_EXIST for an undeclared signal, ERR_METHOD_NOT_FOUND for a missing method.
    Error connect(std::string_view signal, Object* target, std::string_view method, VariantList binds = {},
                  uint32_t flags = CONNECT_DEFAULT);
    // A C++ callable kept while `lifetime` lives (null: as long as this object lives). Gives
    // the connection's id, or 0 (and a log line) for an undeclared signal.
    uint64_t connect_fn(std::string_view signal, const Object* lifetime, std::function<void(const Variant*, int)> fn,
                        uint32_t flags = CONNECT_DEFAULT);
    // Typed member handler: connect(area, "body_entered", this, &ROOM::on_body_entered) reads as
    // area->connect("body_entered", this, &ROOM::on_body_entered). Gives the id, or 0.
    template <class C, class R, class... A>
    uint64_t connect(std::string_view signal, C* target, R (C::*m)(A...), uint32_t flags = CONNECT_DEFAULT) {
        return connect_member(
            signal, target,
            [target, m](const Variant* args, int argc) {
                call_typed(target, m, args, argc, std::index_sequence_for<A...>{});
            },
            MemberKey::of(m), flags);
    }
    void disconnect(std::string_view signal, Object* target, std::string_view method);
    template <class C, class R, class... A>
    void disconnect(std::string_view signal, const C* target, R (C::*m)(A...)) {
        disconnect_member(signal, target, MemberKey::of(m));
    }
    void disconnect_id(std::string_view signal, uint64_t connection_id);
    // By method name (connections made by name), or by member function (typed connections).
    bool is_connected(std::string_view signal, const Object* target, std::string_view method) const;
    template <class C, class R, class... A>
    bool is_connected(std::string_view signal, const C* target, R (C::*m)(A...)) const {
        return is_connected_member(signal, target, MemberKey::of(m));
    }
    int get_connection_count(std::string_view signal) const;
    // The live connections of every signal of this object, in connection order per signal.
    std::vector<ConnectionInfo> get_connections() const;
    void emit_signalp(std::string_view signal, const Variant* args, int argc);
    template <class... A>
    void emit_signal(std::string_view signal, A&&... args) {
        const Variant list[] = {Variant(), to_variant(std::forward<A>(args))...};
        emit_signalp(signal, list + 1, int(sizeof...(A)));
    }

    // Free-form metadata (debug tools, tests).
    void set_meta(const std::string& key, const Variant& v);
    Variant get_meta(const std::string& key, const Variant& fallback = {}) const;
    bool has_meta(const std::string& key) const;

    virtual void _notification(int) {}

    // Handlers declared with fewer parameters than the signal has get the first ones.
    template <class C, class R, class... A, size_t... I>
    static void call_typed(C* target, R (C::*m)(A...), const Variant* args, int argc, std::index_sequence<I...>) {
        static const Variant nil;
        if constexpr (is_task<R>::value) {
            detail::start_task_on(target, (target->*m)(from_variant<A>(int(I) < argc ? args[I] : nil)...));
        } else {
            (void)(target->*m)(from_variant<A>(int(I) < argc ? args[I] : nil)...);
        }
    }

private:
    struct SignalSlot {
        std::string name;
        // Emission walks this by index, so connections added by a handler may move it.
        std::vector<Connection> connections;
        int emitting = 0;
        bool has_dead = false;
    };
    const SignalSlot* find_slot(std::string_view signal) const;
    SignalSlot* find_slot(std::string_view signal) {
        return const_cast<SignalSlot*>(std::as_const(*this).find_slot(signal));
    }
    SignalSlot& slot(std::string_view signal);
    void compact(SignalSlot& s);
    uint64_t connect_member(std::string_view signal, const Object* target, std::function<void(const Variant*, int)> fn,
                            MemberKey key, uint32_t flags);
    void disconnect_member(std::string_view signal, const Object* target, const MemberKey& key);
    bool is_connected_member(std::string_view signal, const Object* target, const MemberKey& key) const;
    void report_undeclared_emission(std::string_view signal) const;

    ObjectID id_;
    // Kept in place, so that an emission reaches its connections in as few memory reads as
    // possible; slots are never removed, so an emission keeps its slot's index while a
    // handler connects another signal and moves the list.
    std::vector<SignalSlot> signals_;
    std::unique_ptr<Dictionary> meta_;
};

// A weak reference to an object: resolves to null once the object is gone.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(const T* obj) : id_(obj ? obj->get_instance_id() : ObjectID{}) {}
    explicit Handle(ObjectID id) : id_(id) {}
    T* get() const { return id_ ? dynamic_cast<T*>(ObjectDB::get(id_)) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    ObjectID id() const { return id_; }
    void reset() { id_ = {}; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }

private:
    ObjectID id_;
};

}  // namespace engine
