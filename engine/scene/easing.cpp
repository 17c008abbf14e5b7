/*
 * Turns a time fraction into eased progress and blends two Variants by a weight. Each curve is
 * written once in its IN form, and ease_value mirrors, halves or shifts that form to get the other
 * three eases. interpolate_variant takes its weight unclamped, so a curve that leaves the 0 to 1
 * range can carry a blended value past either end.
 */
#include "engine/scene/easing.hpp"

#include <cmath>

#include "engine/core/math.hpp"

namespace engine {

namespace {

// The IN form of each curve; OUT, IN_OUT and OUT_IN are built from it.
double ease_in(Trans trans, double t) {
    using math::PI;
    switch (trans) {
        case Trans::LINEAR: return t;
        case Trans::SINE: return 1.0 - std::cos(t * PI / 2.0);
        case Trans::QUAD: return t * t;
        case Trans::CUBIC: return t * t * t;
        case Trans::QUART: return t * t * t * t;
        case Trans::QUINT: return t * t * t * t * t;
        // The subtraction leaves 0.999 at t = 1; ease_value's exact ends turn that into 1.
        case Trans::EXPO: return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)) - 0.001;
        case Trans::CIRC: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        case Trans::BACK: {
            const double s = 1.70158;
            // Dips below zero before rising: t = 0.5 gives about -0.088.
            return t * t * ((s + 1.0) * t - s);
        }
        case Trans::ELASTIC: {
            // The sine term is not zero at t = 0, so the ends are returned directly.
            if (t == 0.0 || t == 1.0) return t;
            const double p = 0.3;
            const double s = p / 4.0;
            double u = t - 1.0;
            return -(std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * PI) / p));
        }
        case Trans::BOUNCE: {
            auto out = [](double x) {
                if (x < 1.0 / 2.75) return 7.5625 * x * x;
                if (x < 2.0 / 2.75) {
                    x -= 1.5 / 2.75;
                    return 7.5625 * x * x + 0.75;
                }
                if (x < 2.5 / 2.75) {
                    x -= 2.25 / 2.75;
                    return 7.5625 * x * x + 0.9375;
                }
                x -= 2.625 / 2.75;
                return 7.5625 * x * x + 0.984375;
            };
            // The bounce is written in its OUT form, so IN is that curve flipped in both time and
            // value.
            return 1.0 - out(1.0 - t);
        }
    }
    return t;
}

}  // namespace

double ease_value(Trans trans, Ease ease, double t) {
    t = math::clamp(t, 0.0, 1.0);
    double v;
    switch (ease) {
        case Ease::IN: v = ease_in(trans, t); break;
        case Ease::OUT: v = 1.0 - ease_in(trans, 1.0 - t); break;
        case Ease::IN_OUT:
            // Each half runs the whole curve at double speed and half height. QUAD gives 0.125 at
            // t = 0.25 and 0.875 at t = 0.75.
            v = t < 0.5 ? ease_in(trans, t * 2.0) / 2.0 : 1.0 - ease_in(trans, (1.0 - t) * 2.0) / 2.0;
            break;
        case Ease::OUT_IN:
            // The halves swap: QUAD gives 0.375 at t = 0.25 and 0.625 at t = 0.75.
            v = t < 0.5 ? (1.0 - ease_in(trans, 1.0 - t * 2.0)) / 2.0 : 0.5 + ease_in(trans, t * 2.0 - 1.0) / 2.0;
            break;
        default: v = t;
    }
    // Exact ends whatever rounding the curve does.
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    return v;
}

Variant interpolate_variant(const Variant& from, const Variant& to, double w) {
    using T = Variant::Type;
    if (from.is_num() && to.is_num()) {
        double v = math::lerp(from.to_float(), to.to_float(), w);
        // Two INTs stay INT, rounded to nearest: halfway from 0 to 3 is 1.5, which becomes 2. With
        // one FLOAT the result is a FLOAT.
        if (from.type() == T::INT && to.type() == T::INT) return int64_t(std::llround(v));
        return v;
    }
    if (from.type() == T::VECTOR2 && to.type() == T::VECTOR2) return from.to_vector2().lerp(to.to_vector2(), w);
    if (from.type() == T::COLOR && to.type() == T::COLOR) return from.to_color().lerp(to.to_color(), float(w));
    if (from.type() == T::RECT2 && to.type() == T::RECT2) {
        Rect2 a = from.to_rect2(), b = to.to_rect2();
        return Rect2(a.position.lerp(b.position, w), a.size.lerp(b.size, w));
    }
    // Mismatched kinds land here too. A weight that overshoots 1 already picks `to`.
    return w >= 1.0 ? to : from;
}

}  // namespace engine
