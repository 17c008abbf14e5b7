#pragma once
#include "engine/core/variant.hpp"

namespace engine {

// Transition curves, numbered as scene files write them.
enum class Trans {
    LINEAR = 0,
    SINE = 1,
    QUINT = 2,
    QUART = 3,
    QUAD = 4,
    EXPO = 5,
    ELASTIC = 6,
    CUBIC = 7,
    CIRC = 8,
    BOUNCE = 9,
    BACK = 10
};
enum class Ease { IN = 0, OUT = 1, IN_OUT = 2, OUT_IN = 3 };

// The eased progress for t in [0, 1]: 0 at t = 0 and 1 at t = 1 (BACK and ELASTIC overshoot between).
double ease_value(Trans trans, Ease ease, double t);

// Interpolates numbers, vectors, rectangles and colours; other kinds jump at the end.
Variant interpolate_variant(const Variant& from, const Variant& to, double w);

}  // namespace engine
