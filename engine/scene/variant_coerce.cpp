/*
 * Adapts loosely typed data to the type a property declares. The path version finds the property's
 * declared type and hands the value to coerce_variant, which converts it if the shape matches. A
 * mismatch is not reported: the caller gets its own value back and has to cope with the type it
 * had.
 */
#include "engine/scene/variant_coerce.hpp"

#include "engine/scene/object.hpp"

namespace engine {

Variant coerce_variant(const Variant& v, Variant::Type want) {
    using T = Variant::Type;
    // The length must match exactly and each element must be a number, so [1, 2, 3] does not
    // become a Vector2.
    auto nums = [](const Array& a, int64_t n) {
        if (a.size() != n) return false;
        for (const auto& e : a)
            if (!e.is_num()) return false;
        return true;
    };
    switch (want) {
        case T::FLOAT: return v.is_num() ? Variant(v.to_float()) : v;
        case T::INT: return v.is_num() ? Variant(v.to_int()) : v;
        case T::VECTOR2:
            if (v.type() == T::ARRAY && nums(v.to_array(), 2)) {
                Array a = v.to_array();
                return Vector2(a[0].to_float(), a[1].to_float());
            }
            return v;
        case T::RECT2:
            if (v.type() == T::ARRAY && nums(v.to_array(), 4)) {
                Array a = v.to_array();
                return Rect2(a[0].to_float(), a[1].to_float(), a[2].to_float(), a[3].to_float());
            }
            return v;
        case T::COLOR:
            if (v.is_string()) {
                // Text that does not parse as a colour falls through and is returned as the string
                // it was.
                if (auto c = Color::parse(v.as_string())) return *c;
            } else if (v.type() == T::ARRAY && (nums(v.to_array(), 3) || nums(v.to_array(), 4))) {
                Array a = v.to_array();
                // Alpha defaults to opaque: [1, 0.5, 0] gives (1, 0.5, 0, 1).
                return Color(float(a[0].to_float()), float(a[1].to_float()), float(a[2].to_float()),
                             a.size() == 4 ? float(a[3].to_float()) : 1.f);
            }
            return v;
        default: return v;
    }
}

Variant coerce_for_property(const Object* obj, std::string_view property_path, const Variant& v) {
    // The declared type describes the whole property, not a part of it: for "modulate:a" it would
    // be that of modulate, so sub-paths are passed on as they are.
    if (!obj || property_path.find(':') != std::string_view::npos) return v;
    const PropertyInfo* p = obj->get_class_info()->find_property(property_path);
    return p ? coerce_variant(v, p->type) : v;
}

}  // namespace engine
