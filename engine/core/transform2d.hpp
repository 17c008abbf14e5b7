/*
 * Maps points by multiplying them with two basis columns and then adding a translation.
 * Composition, inversion and the rectangle mapping all go through basis_xform and xform, so the
 * column convention is set in one place.
 */
#pragma once
#include <cmath>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// A 2D affine transform: columns x and y form the basis, origin the translation.
struct Transform2D {
    Vector2 x{1, 0};
    Vector2 y{0, 1};
    Vector2 origin{};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x_, Vector2 y_, Vector2 o) : x(x_), y(y_), origin(o) {}
    static Transform2D make(real rotation, Vector2 position, Vector2 scale = {1, 1}) {
        real c = std::cos(rotation), s = std::sin(rotation);
        // Scale acts before rotation, along the local axes. With rotation 0, scale (2, 3) and
        // position (10, 0), the point (1, 1) maps to (12, 3).
        return {Vector2{c, s} * scale.x, Vector2{-s, c} * scale.y, position};
    }
    constexpr bool operator==(const Transform2D&) const = default;

    constexpr Vector2 basis_xform(Vector2 v) const { return x * v.x + y * v.y; }
    constexpr Vector2 xform(Vector2 v) const { return basis_xform(v) + origin; }
    constexpr real determinant() const { return x.x * y.y - x.y * y.x; }
    constexpr Transform2D operator*(const Transform2D& o) const {
        // The right-hand transform applies first: (a * b).xform(v) is a.xform(b.xform(v)), up to
        // rounding.
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    Transform2D affine_inverse() const {
        real det = determinant();
        // A collapsed basis has no inverse; the identity is returned instead.
        if (det == 0) return {};
        real idet = 1.0 / det;
        Vector2 nx{y.y * idet, -x.y * idet};
        Vector2 ny{-y.x * idet, x.x * idet};
        Transform2D t{nx, ny, {}};
        t.origin = -t.basis_xform(origin);
        return t;
    }
    Vector2 xform_inv(Vector2 v) const { return affine_inverse().xform(v); }
    real get_rotation() const { return std::atan2(x.y, x.x); }
    Vector2 get_scale() const {
        real sign = determinant() < 0 ? -1.0 : 1.0;
        // A mirrored basis is reported as a negative y scale.
        return {x.length(), sign * y.length()};
    }
    Rect2 xform(const Rect2& r) const {
        // Rotation can make any corner the outermost, so all four are mapped.
        Vector2 p0 = xform(r.position);
        Rect2 out{p0, {}};
        out = out.expand(xform(r.position + Vector2{r.size.x, 0}));
        out = out.expand(xform(r.position + Vector2{0, r.size.y}));
        out = out.expand(xform(r.end()));
        return out;
    }
};

}  // namespace engine
