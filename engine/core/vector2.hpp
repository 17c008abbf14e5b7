/*
 * Plain 2D vector arithmetic in doubles. The compound assignments change the vector in place; the
 * other operations return a new value. Signed quantities (cross, angles, rotation) count from the
 * x axis toward the y axis, which is clockwise on screen because y grows downwards.
 */
#pragma once
#include <cmath>

namespace engine {

using real = double;

// A 2D vector in world pixels (y grows downwards).
struct Vector2 {
    real x = 0;
    real y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(real x_, real y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(Vector2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(real s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(real s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(real s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(real s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact comparison of both components; use is_equal_approx for computed positions.
    constexpr bool operator==(const Vector2&) const = default;

    real length() const { return std::sqrt(x * x + y * y); }
    constexpr real length_squared() const { return x * x + y * y; }
    // The zero vector normalises to zero, never to NaN.
    Vector2 normalized() const {
        real l = length();
        return l == 0 ? Vector2{} : Vector2{x / l, y / l};
    }
    // Tests the squared length, so the tolerance on the length itself is about half of 1e-6.
    bool is_normalized() const { return std::abs(length_squared() - 1) < 1e-6; }
    constexpr real dot(Vector2 o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies clockwise of this vector on screen: (1, 0) cross (0, 1) is 1.
    constexpr real cross(Vector2 o) const { return x * o.y - y * o.x; }
    // Angle from the positive x axis, in radians (atan2).
    real angle() const { return std::atan2(y, x); }
    // The signed turn from this vector to `o`, from -pi to pi. Neither needs unit length, since
    // atan2 uses only the ratio and the signs.
    real angle_to(Vector2 o) const { return std::atan2(cross(o), dot(o)); }
    // Angle of the line from `o` to this point.
    real angle_to_point(Vector2 o) const { return (*this - o).angle(); }
    real distance_to(Vector2 o) const { return (*this - o).length(); }
    constexpr real distance_squared_to(Vector2 o) const { return (*this - o).length_squared(); }
    Vector2 rotated(real phi) const {
        real c = std::cos(phi), s = std::sin(phi);
        return {x * c - y * s, x * s + y * c};
    }
    // `w` is not clamped: from 0 to 10, a weight of 1.5 gives 15.
    constexpr Vector2 lerp(Vector2 to, real w) const { return {x + (to.x - x) * w, y + (to.y - y) * w}; }
    Vector2 abs() const { return {std::abs(x), std::abs(y)}; }
    constexpr Vector2 sign() const { return {x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0), y > 0 ? 1.0 : (y < 0 ? -1.0 : 0.0)}; }
    Vector2 floor() const { return {std::floor(x), std::floor(y)}; }
    Vector2 ceil() const { return {std::ceil(x), std::ceil(y)}; }
    Vector2 round() const { return {std::round(x), std::round(y)}; }
    // Rounds to the nearest multiple of `step`, halves upwards, while round() takes halves away
    // from zero: -2.5 gives -2 here with step 1, but -3 there. With step 5, 7 becomes 5 and 8
    // becomes 10. An axis with step 0 is left alone, which also avoids dividing by it.
    Vector2 snapped(Vector2 step) const {
        return {step.x != 0 ? std::floor(x / step.x + 0.5) * step.x : x,
                step.y != 0 ? std::floor(y / step.y + 0.5) * step.y : y};
    }
    // Dividing by the squared length means `onto` need not be a unit vector: (3, 4) onto (2, 0) is
    // (2, 0) * 6 / 4 = (3, 0).
    Vector2 project(Vector2 onto) const {
        real l2 = onto.length_squared();
        return l2 == 0 ? Vector2{} : onto * (dot(onto) / l2);
    }
    // Removes the component along the (unit) normal.
    constexpr Vector2 slide(Vector2 n) const { return *this - n * dot(n); }
    // v - 2(v.n)n: what "reflected at the contact normal" means for a moving thing.
    constexpr Vector2 bounce(Vector2 n) const { return *this - n * (2 * dot(n)); }
    // The mirror image about the line along the (unit) normal: 2(v.n)n - v.
    constexpr Vector2 reflect(Vector2 n) const { return n * (2 * dot(n)) - *this; }
    // Only shortens, never lengthens: (3, 4) clamped to 2.5 is scaled by 2.5 / 5 to (1.5, 2). The
    // `l > 0` test avoids a division by zero when `len` is negative.
    Vector2 clamped(real len) const {
        real l = length();
        return (l > len && l > 0) ? *this * (len / l) : *this;
    }
    // A quarter turn anticlockwise on screen: (1, 0) becomes (0, -1), which points up.
    constexpr Vector2 tangent() const { return {y, -x}; }
    bool is_equal_approx(Vector2 o) const { return std::abs(x - o.x) < 1e-5 && std::abs(y - o.y) < 1e-5; }
    static Vector2 from_angle(real phi) { return {std::cos(phi), std::sin(phi)}; }
};

constexpr Vector2 operator*(real s, Vector2 v) { return v * s; }

}  // namespace engine
