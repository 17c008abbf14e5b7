#pragma once
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

class Object;

// Turns data values into the kind a property expects: [x, y] into a Vector2, [x, y, w, h]
// into a Rect2, "#rrggbb" or [r, g, b(, a)] into a Color, numbers between int and float.
// Values that do not fit are returned unchanged.
Variant coerce_variant(const Variant& v, Variant::Type want);
// The same for a property path of an object ("position", "modulate:a").
Variant coerce_for_property(const Object* obj, std::string_view property_path, const Variant& v);

}  // namespace engine
