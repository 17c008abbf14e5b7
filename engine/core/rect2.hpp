/*
 * Describes a rectangle by corner and size and offers hit tests, overlap tests and ways to combine
 * two areas. Operations that combine work on the two opposite corners and turn the result back
 * into position and size. The tests expect sizes that are not negative; abs() brings a rectangle
 * into that form first.
 */
#pragma once
#include <algorithm>

#include "engine/core/vector2.hpp"

namespace engine {

// An axis-aligned rectangle: position is the top-left corner.
struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : position(p), size(s) {}
    constexpr Rect2(real x, real y, real w, real h) : position(x, y), size(w, h) {}
    constexpr bool operator==(const Rect2&) const = default;

    constexpr Vector2 end() const { return position + size; }
    constexpr Vector2 get_center() const { return position + size * 0.5; }
    constexpr real get_area() const { return size.x * size.y; }
    // Half-open: the left and top edges belong to the rectangle, the right and bottom do not.
    constexpr bool has_point(Vector2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // Strict: rectangles that only touch along an edge do not intersect.
    constexpr bool intersects(const Rect2& o) const {
        // {0, 0, 10, 10} and {10, 0, 5, 5} share an edge: 10 < 10 fails, so the answer is false.
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr bool encloses(const Rect2& o) const {
        // Shared edges are allowed, so a rectangle encloses itself.
        return o.position.x >= position.x && o.position.y >= position.y && o.end().x <= end().x && o.end().y <= end().y;
    }
    // The size changes by twice the amount because the corner moves as well: {0, 0, 10, 10} grown
    // by 2 is {-2, -2, 14, 14}, with the same centre.
    constexpr Rect2 grow(real by) const { return {position - Vector2{by, by}, size + Vector2{by * 2, by * 2}}; }
    Rect2 merge(const Rect2& o) const {
        // An empty rectangle still counts as a point, so merging with a default Rect2 stretches
        // the result to the origin.
        Vector2 p{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vector2 e{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {p, e - p};
    }
    Rect2 clip(const Rect2& o) const {
        // Without this exit, rectangles lying apart would give a negative size below.
        if (!intersects(o)) return {};
        Vector2 p{std::max(position.x, o.position.x), std::max(position.y, o.position.y)};
        Vector2 e{std::min(end().x, o.end().x), std::min(end().y, o.end().y)};
        return {p, e - p};
    }
    Rect2 expand(Vector2 to) const {
        // {0, 0, 10, 10} expanded to (15, 5) becomes {0, 0, 15, 10}. The point then lies on the
        // right edge, which has_point does not count as inside.
        Vector2 p{std::min(position.x, to.x), std::min(position.y, to.y)};
        Vector2 e{std::max(end().x, to.x), std::max(end().y, to.y)};
        return {p, e - p};
    }
    Rect2 abs() const {
        // A negative size moves the corner back by that amount: {10, 0, -4, 5} becomes {6, 0, 4,
        // 5}.
        return {Vector2{position.x + std::min(size.x, 0.0), position.y + std::min(size.y, 0.0)}, size.abs()};
    }
};

}  // namespace engine
