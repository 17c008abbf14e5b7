#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/scene/task.hpp"
#include "engine/scene/variant_caster.hpp"

namespace engine {

class Object;
class Node;
class InputEvent;

// The per-frame and input hooks of a node, as bits. A class overrides a hook or it is never
// called: which ones it overrides is read off the class at registration.
enum NodeHook : uint32_t {
    HOOK_PROCESS = 1,
    HOOK_PHYSICS_PROCESS = 2,
    HOOK_INPUT = 4,
    HOOK_UNHANDLED_INPUT = 8,
    HOOK_UNHANDLED_KEY_INPUT = 16,
    HOOK_ALL = 31,
};

struct PropertyInfo {
    std::string name;
    Variant::Type type = Variant::Type::NIL;
    std::function<Variant(const Object*)> getter;
    std::function<void(Object*, const Variant&)> setter;
};

struct MethodInfo {
    std::string name;
    int max_args = 0;
    int min_args = 0;
    // False for methods that return nothing (and for coroutines, which run on their own).
    bool returns_value = true;
    // The parameters' types (NIL: any Variant); empty for methods taking a list of any length.
    // Data that cannot know a type (scene-file binds, method keys) is checked against these.
    std::vector<Variant::Type> arg_types;
    // Arguments are checked against min/max before the call.
    std::function<Variant(Object*, const Variant* args, int argc)> call;
};

struct SignalInfo {
    std::string name;
    std::vector<std::string> args;
};

// What the registry knows of a class: its name (the name scene files use), base, factory,
// properties, methods callable by name and signals. Lookups include the bases.
class ClassInfo {
public:
    std::string name;
    const ClassInfo* base = nullptr;
    std::function<Object*()> factory;  // empty for abstract classes
    // The C++ type registered under this name; an object of a subclass that was not
    // registered itself reports its nearest registered base.
    const std::type_info* type = nullptr;
    // NodeHook bits of the hooks this class or one of its bases overrides.
    uint32_t hooks = 0;

    const PropertyInfo* find_property(std::string_view n) const;
    const MethodInfo* find_method(std::string_view n) const;
    const SignalInfo* find_signal(std::string_view n) const;
    // Empty when the class (or a base) declares the signal, otherwise the complaint to log:
    // "Area2D has no signal \"bdy_entered\"".
    std::string check_signal(std::string_view signal) const;
    bool is_a(const ClassInfo* other) const;
    bool is_a(std::string_view other) const;
    // Own and inherited properties, bases first, in registration order.
    std::vector<const PropertyInfo*> all_properties() const;
    std::vector<const MethodInfo*> all_methods() const;
    std::vector<const SignalInfo*> all_signals() const;

    void add_property(PropertyInfo p);
    void add_method(MethodInfo m);
    void add_signal(SignalInfo s);

private:
    std::vector<std::unique_ptr<PropertyInfo>> properties_;
    std::vector<std::unique_ptr<MethodInfo>> methods_;
    std::vector<std::unique_ptr<SignalInfo>> signals_;
    // Flattened lookups including the bases, built on first use.
    mutable std::unordered_map<std::string, const PropertyInfo*> prop_cache_;
    mutable std::unordered_map<std::string, const MethodInfo*> method_cache_;
    mutable bool prop_cache_built_ = false, method_cache_built_ = false;
    void build_caches() const;
};

class ClassDB {
public:
    // A name is registered once: two classes under one name would share one entry, so a clash
    // stops debug builds at once.
    static ClassInfo* add(const std::string& name, const ClassInfo* base);
    static const ClassInfo* get(std::string_view name);
    static bool exists(std::string_view name);
    // A new object of a registered, non-abstract class, or null with a log line.
    static Object* instantiate(std::string_view name);
    static std::vector<std::string> class_names();
};

namespace detail {

template <class F>
struct member_traits;
template <class C, class R, class... A>
struct member_traits<R (C::*)(A...)> {
    using cls = C;
    using ret = R;
    using args = std::tuple<A...>;
    static constexpr int arity = sizeof...(A);
};
template <class C, class R, class... A>
struct member_traits<R (C::*)(A...) const> {
    using cls = C;
    using ret = R;
    using args = std::tuple<A...>;
    static constexpr int arity = sizeof...(A);
};

// Starts a task returned by a method called by name, owned by the object it was called on.
void start_task_on(Object* owner, Task<void> task);

// An argument for a Vector2, Rect2 or Color parameter that arrived as something else: a list
// of numbers (scene data cannot say its type) or a colour text becomes one; anything else is
// logged naming the method and the value, and passed on.
Variant adapt_arg(const Variant& v, Variant::Type want, const Object* obj, const char* method, int index);

template <class T>
decltype(auto) method_arg(const Variant& v, const Object* obj, const char* method, int index) {
    using D = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_same_v<D, Vector2> || std::is_same_v<D, Rect2> || std::is_same_v<D, Color>) {
        constexpr Variant::Type want = std::is_same_v<D, Vector2> ? Variant::Type::VECTOR2
                                       : std::is_same_v<D, Rect2> ? Variant::Type::RECT2
                                                                  : Variant::Type::COLOR;
        if (v.type() != want && !v.is_nil()) return from_variant<T>(adapt_arg(v, want, obj, method, index));
    }
    return from_variant<T>(v);
}

template <class T>
struct is_shared_resource : std::false_type {};
template <class R>
struct is_shared_resource<std::shared_ptr<R>> : std::bool_constant<std::is_base_of_v<Resource, R>> {};

template <class T>
Variant::Type variant_type_of() {
    using D = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_same_v<D, bool>) return Variant::Type::BOOL;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return Variant::Type::INT;
    else if constexpr (std::is_floating_point_v<D>) return Variant::Type::FLOAT;
    else if constexpr (std::is_same_v<D, std::string>) return Variant::Type::STRING;
    else if constexpr (std::is_same_v<D, Vector2>) return Variant::Type::VECTOR2;
    else if constexpr (std::is_same_v<D, Rect2>) return Variant::Type::RECT2;
    else if constexpr (std::is_same_v<D, Color>) return Variant::Type::COLOR;
    else if constexpr (std::is_same_v<D, Array> || std::is_same_v<D, VariantList>) return Variant::Type::ARRAY;
    else if constexpr (std::is_same_v<D, Dictionary>) return Variant::Type::DICTIONARY;
    else if constexpr (std::is_pointer_v<D>) return Variant::Type::OBJECT;
    else if constexpr (is_shared_resource<D>::value) return Variant::Type::RESOURCE;
    else return Variant::Type::NIL;
}

template <class... A>
std::vector<Variant::Type> arg_types_of(std::tuple<A...>*) {
    return {variant_type_of<A>()...};
}

template <class M, size_t... I>
Variant invoke_bound(M m, Object* obj, const char* name, const Variant* args, int argc,
                     const std::vector<Variant>& defaults, std::index_sequence<I...>) {
    using Tr = member_traits<M>;
    using C = typename Tr::cls;
    using R = typename Tr::ret;
    constexpr int N = Tr::arity;
    const int first_default = N - int(defaults.size());
    auto arg = [&](int i) -> const Variant& { return i < argc ? args[i] : defaults[size_t(i - first_default)]; };
    C* self = static_cast<C*>(obj);
    if constexpr (std::is_void_v<R>) {
        (self->*m)(method_arg<std::tuple_element_t<I, typename Tr::args>>(arg(int(I)), obj, name, int(I))...);
        return {};
    } else if constexpr (is_task<R>::value) {
        start_task_on(
            obj, (self->*m)(method_arg<std::tuple_element_t<I, typename Tr::args>>(arg(int(I)), obj, name, int(I))...));
        return {};
    } else {
        return to_variant(
            (self->*m)(method_arg<std::tuple_element_t<I, typename Tr::args>>(arg(int(I)), obj, name, int(I))...));
    }
}

}  // namespace detail

// Used inside a class's `bind` to register its members.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo* info) : info_(info) {}

    // A property with getter and setter members. The setter runs for values from scene
    // files, animation tracks, tweens and code alike.
    template <class G, class S>
    ClassBuilder& property(const char* name, G getter, S setter) {
        using V = typename detail::member_traits<G>::ret;
        PropertyInfo p;
        p.name = name;
        p.type = detail::variant_type_of<V>();
        p.getter = [getter](const Object* o) -> Variant { return to_variant((static_cast<const T*>(o)->*getter)()); };
        p.setter = [setter](Object* o, const Variant& v) {
            using A = std::tuple_element_t<0, typename detail::member_traits<S>::args>;
            (static_cast<T*>(o)->*setter)(from_variant<A>(v));
        };
        info_->add_property(std::move(p));
        return *this;
    }
    // A read-only property.
    template <class G>
    ClassBuilder& property_ro(const char* name, G getter) {
        using V = typename detail::member_traits<G>::ret;
        PropertyInfo p;
        p.name = name;
        p.type = detail::variant_type_of<V>();
        p.getter = [getter](const Object* o) -> Variant { return to_variant((static_cast<const T*>(o)->*getter)()); };
        info_->add_property(std::move(p));
        return *this;
    }
    // A property backed by a plain data member.
    template <class V>
    ClassBuilder& field(const char* name, V T::*member) {
        PropertyInfo p;
        p.name = name;
        p.type = detail::variant_type_of<V>();
        p.getter = [member](const Object* o) -> Variant { return to_variant(static_cast<const T*>(o)->*member); };
        p.setter = [member](Object* o, const Variant& v) { static_cast<T*>(o)->*member = from_variant<V>(v); };
        info_->add_property(std::move(p));
        return *this;
    }
    // A method callable by name with Variant arguments; `defaults` fill trailing arguments.
    template <class M>
    ClassBuilder& method(const char* name, M m, std::vector<Variant> defaults = {}) {
        using Tr = detail::member_traits<M>;
        MethodInfo mi;
        mi.name = name;
        mi.max_args = Tr::arity;
        mi.min_args = Tr::arity - int(defaults.size());
        using R = typename Tr::ret;
        mi.returns_value = !std::is_void_v<R> && !is_task<R>::value;
        mi.arg_types = detail::arg_types_of(static_cast<typename Tr::args*>(nullptr));
        mi.call = [m, name, defaults = std::move(defaults)](Object* o, const Variant* args, int argc) -> Variant {
            return detail::invoke_bound(m, o, name, args, argc, defaults, std::make_index_sequence<Tr::arity>{});
        };
        info_->add_method(std::move(mi));
        return *this;
    }
    // A method taking its arguments as a list (any count).
    ClassBuilder& method_vararg(const char* name, std::function<Variant(T*, const Variant*, int)> fn) {
        MethodInfo mi;
        mi.name = name;
        mi.max_args = 255;
        mi.min_args = 0;
        mi.call = [fn = std::move(fn)](Object* o, const Variant* args, int argc) {
            return fn(static_cast<T*>(o), args, argc);
        };
        info_->add_method(std::move(mi));
        return *this;
    }
    ClassBuilder& signal(const char* name, std::vector<std::string> args = {}) {
        info_->add_signal({name, std::move(args)});
        return *this;
    }
    ClassInfo* info() { return info_; }

private:
    ClassInfo* info_;
};

namespace detail {

// Reads which node hooks T overrides: &T::_process names Node's own function unless T or a
// class between it and Node overrides it. A friend of every VCLASS class, so that overrides
// declared private or protected are seen too.
template <class T>
struct HookProbe {
    static constexpr uint32_t hooks() {
        uint32_t m = 0;
        if constexpr (requires { &T::_process; }) {
            if (!std::is_same_v<decltype(&T::_process), void (Node::*)(double)>) m |= HOOK_PROCESS;
        }
        if constexpr (requires { &T::_physics_process; }) {
            if (!std::is_same_v<decltype(&T::_physics_process), void (Node::*)(double)>) m |= HOOK_PHYSICS_PROCESS;
        }
        if constexpr (requires { &T::_input; }) {
            if (!std::is_same_v<decltype(&T::_input), void (Node::*)(const InputEvent&)>) m |= HOOK_INPUT;
        }
        if constexpr (requires { &T::_unhandled_input; }) {
            if (!std::is_same_v<decltype(&T::_unhandled_input), void (Node::*)(const InputEvent&)>)
                m |= HOOK_UNHANDLED_INPUT;
        }
        if constexpr (requires { &T::_unhandled_key_input; }) {
            if (!std::is_same_v<decltype(&T::_unhandled_key_input), void (Node::*)(const InputEvent&)>)
                m |= HOOK_UNHANDLED_KEY_INPUT;
        }
        return m;
    }
};

template <class T>
const ClassInfo* register_class_info(const char* name, const ClassInfo* base) {
    static_assert(std::is_base_of_v<typename T::Super, T>, "VCLASS names a base the class does not derive from");
    ClassInfo* info = ClassDB::add(name, base);
    info->type = &typeid(T);
    info->hooks = HookProbe<T>::hooks();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->factory = []() -> Object* { return new T(); };
    }
    ClassBuilder<T> b(info);
    // Each class binds only its own members: `bind` is looked up on T itself.
    if constexpr (std::is_same_v<decltype(&T::bind), void (*)(ClassBuilder<T>&)>) T::bind(b);
    return info;
}
}  // namespace detail

}  // namespace engine

// In a class body: VCLASS(Sprite, Node2D). The class may define
// `static void bind(engine::ClassBuilder<Sprite>& b)` to register its members.
#define VCLASS(Name, Base)                                                                     \
public:                                                                                        \
    using Self = Name;                                                                         \
    using Super = Base;                                                                        \
    static const ::engine::ClassInfo* static_class_info();                                     \
    const ::engine::ClassInfo* get_class_info() const override { return static_class_info(); } \
    static constexpr const char* static_class_name() { return #Name; }                         \
    template <class>                                                                           \
    friend struct ::engine::detail::HookProbe;                                                 \
                                                                                               \
private:

// In the class's source file: VREGISTER(Sprite). Registration happens on the first call of
// static_class_info(); each module's register_*_types() calls it for all its classes.
#define VREGISTER(Name)                                                                     \
    const ::engine::ClassInfo* Name::static_class_info() {                                  \
        static const ::engine::ClassInfo* info =                                            \
            ::engine::detail::register_class_info<Name>(#Name, Super::static_class_info()); \
        return info;                                                                        \
    }
