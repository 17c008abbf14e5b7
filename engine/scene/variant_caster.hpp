/*
 * Maps C++ types to and from Variant at compile time, one specialisation per kind of type. In
 * each, from reads a Variant and to makes one. The primary template is declared but not defined,
 * so a type without a specialisation fails to compile instead of converting wrongly. The free
 * functions to_variant and from_variant pick the specialisation through caster_t, after references
 * and const are stripped.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

class Object;

// Converts between Variants and the C++ types of bound properties and methods.
template <class T, class Enable = void>
struct VariantCaster;

template <>
struct VariantCaster<Variant> {
    static Variant from(const Variant& v) { return v; }
    static Variant to(const Variant& v) { return v; }
};
template <>
struct VariantCaster<bool> {
    static bool from(const Variant& v) { return v.to_bool(); }
    static Variant to(bool v) { return v; }
};
// Covers the integer widths through int64_t; bool is integral too but has its own caster above.
template <class T>
struct VariantCaster<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    // Narrowing wraps without a report: 300 read as uint8_t gives 44.
    static T from(const Variant& v) { return T(v.to_int()); }
    static Variant to(T v) { return Variant(int64_t(v)); }
};
template <class T>
struct VariantCaster<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T from(const Variant& v) { return T(v.to_float()); }
    static Variant to(T v) { return Variant(double(v)); }
};
// Enums travel as their number, so Timer's IDLE is 1 in a Variant. Scoped enums do not convert
// implicitly, hence the casts.
template <class T>
struct VariantCaster<T, std::enable_if_t<std::is_enum_v<T>>> {
    static T from(const Variant& v) { return T(v.to_int()); }
    static Variant to(T v) { return Variant(int64_t(v)); }
};
template <>
struct VariantCaster<std::string> {
    // Nil reads as an empty string and is not passed through to_string.
    static std::string from(const Variant& v) { return v.is_nil() ? std::string() : v.to_string(); }
    static Variant to(const std::string& v) { return v; }
};
template <>
struct VariantCaster<Vector2> {
    static Vector2 from(const Variant& v) { return v.to_vector2(); }
    static Variant to(Vector2 v) { return v; }
};
template <>
struct VariantCaster<Rect2> {
    static Rect2 from(const Variant& v) { return v.to_rect2(); }
    static Variant to(Rect2 v) { return v; }
};
template <>
struct VariantCaster<Color> {
    static Color from(const Variant& v) { return v.to_color(); }
    static Variant to(Color v) { return v; }
};
template <>
struct VariantCaster<Array> {
    static Array from(const Variant& v) { return v.to_array(); }
    static Variant to(const Array& v) { return v; }
};
template <>
struct VariantCaster<Dictionary> {
    static Dictionary from(const Variant& v) { return v.to_dictionary(); }
    static Variant to(const Dictionary& v) { return v; }
};
template <>
struct VariantCaster<VariantList> {
    static VariantList from(const Variant& v) { return v.to_array().items(); }
    static Variant to(const VariantList& v) { return Array(v); }
};
template <class T>
struct VariantCaster<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    // Gives null when the object is of another class, so a receiver must expect null even for a
    // Variant that holds an object. T has to be a complete type here.
    static T* from(const Variant& v) { return dynamic_cast<T*>(v.to_object()); }
    static Variant to(const T* v) { return Variant(static_cast<const Object*>(v)); }
};
template <class R>
struct VariantCaster<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<Resource, R>>> {
    static std::shared_ptr<R> from(const Variant& v) { return v.to_resource_as<R>(); }
    static Variant to(const std::shared_ptr<R>& v) { return Variant(ResourcePtr(v)); }
};

// The reference has to go first: remove_cv does nothing to const std::string&, as the const lies
// beneath the reference.
template <class T>
using caster_t = VariantCaster<std::remove_cv_t<std::remove_reference_t<T>>>;

// For an lvalue, T deduces to a reference, which caster_t strips. A string literal deduces to a
// char array, which has no caster, so wrap it in std::string.
template <class T>
Variant to_variant(T&& v) {
    return caster_t<T>::to(std::forward<T>(v));
}
// T must be named by the caller. The result is a value even for const std::string&, so it does not
// refer into a temporary.
template <class T>
std::remove_cv_t<std::remove_reference_t<T>> from_variant(const Variant& v) {
    return caster_t<T>::from(v);
}

}  // namespace engine
