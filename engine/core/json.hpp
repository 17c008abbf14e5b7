#pragma once
#include <string>
#include <string_view>

#include "engine/core/error.hpp"
#include "engine/core/variant.hpp"

// JSON to Variant and back (parameter file, scene files, HTTP bodies).
//
// Reading: objects become Dictionaries in file order; every number becomes a float, ints
// included, as the data files expect ("max_health": 4 reads as 4.0). Nesting is bounded.
// Printing: compact, ints as ints, floats in their shortest form, Vector2 and the other
// non-JSON kinds as their text form ("(x, y)"), dictionary keys as their text form.
namespace engine::json {

struct ParseError {
    int line = 0;  // 1-based; 0 when there is no line to blame
    std::string message;
};

// Any JSON value at the top. On failure `out` is nil.
Error parse(std::string_view text, Variant& out, ParseError* error = nullptr);

// What data files use: the top level must be an object. A parse error or an empty text give
// ERR_PARSE_ERROR, another top-level kind ERR_INVALID_DATA; `out` is an empty Dictionary then.
Error parse_object(std::string_view text, Dictionary& out, ParseError* error = nullptr);

std::string print(const Variant& value);

constexpr int MAX_DEPTH = 256;

}  // namespace engine::json
