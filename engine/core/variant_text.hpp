#pragma once
#include <string>
#include <string_view>

#include "engine/core/error.hpp"
#include "engine/core/variant.hpp"

// Typed text form of plain data, as stored in the save slots. Every value reads back exactly:
// ints stay ints, floats stay floats even when whole ("0.0"), texts keep every byte, and
// dictionaries keep their key kinds and insertion order.
//
//   null  true  false  42  -7  0.0  37.5  1.0e+20  inf  -inf  nan  "text \"quoted\"\n"
//   Vector2(1.5, -2.0)  Rect2(0.0, 0.0, 8.0, 8.0)  Color(1.0, 0.5, 0.0, 1.0)
//   [1, "a", [2.0]]     {"abilities": {"MAP_FRM": true}, 3: [..], Vector2(1.0, 2.0): 0}
//
// The reader accepts only these constructs. Anything else (object literals, resource
// references, unknown words) is an error, never a constructed object, and no input can make
// it crash: nesting, text size and element counts are bounded.
namespace engine {

// Objects and resources have no text form: they are written as null with a warning.
std::string var_to_str(const Variant& value);

struct VariantTextError {
    int line = 0;
    std::string message;
};

// On failure `out` is nil and `error` (when given) says where and why.
Error str_to_var(std::string_view text, Variant& out, VariantTextError* error = nullptr);

// The plain text form of a vector, "(x, y)" (Variant::to_string), read back. Spaces are
// optional; false when the text is anything else.
bool parse_vector2_text(std::string_view text, Vector2& out);

// Limits of the reader.
constexpr int VARIANT_TEXT_MAX_DEPTH = 128;
constexpr size_t VARIANT_TEXT_MAX_SIZE = size_t(64) << 20;

}  // namespace engine
