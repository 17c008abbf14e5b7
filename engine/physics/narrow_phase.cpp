/*
 * Measures the signed gap between two convex parts, sweeps one part towards another, and tests
 * points and rays against a part. A part is a core of points grown by a radius: cores are measured
 * first and the radii taken off afterwards. Pairs of single points use the circle formulas in the
 * header, other pairs go through b2Distance, and cores that touch or overlap fall back to
 * overlap_by_axes. cast repeats separation as it advances, and ray asks contains_point before it
 * looks at the outline.
 */
#include "engine/physics/narrow_phase.hpp"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

namespace engine::physics::narrow {

namespace {

// Cores closer than this count as touching; below it the gap comes from the axis test.
constexpr real CORE_EPS = 1e-4;
constexpr int CAST_ITERATIONS = 24;

Vector2 perp(Vector2 v) { return {-v.y, v.x}; }

void to_b2(const ConvexPart& p, Vector2 shift, b2Vec2* out) {
    for (int i = 0; i < p.count; ++i) {
        Vector2 v = p.points[size_t(i)] + shift;
        out[i].Set(float(v.x), float(v.y));
    }
}

// Separating-axis test for cores that overlap (points given in world coordinates).
Separation overlap_by_axes(const Vector2* a, int na, real ra, const Vector2* b, int nb, real rb) {
    Separation best;
    real best_overlap = 1e300;
    auto try_axes = [&](const Vector2* p, int n) {
        if (n < 2) return;
        // A segment gives one axis, since its way back would only repeat it; a single point gives
        // none.
        const int edges = n == 2 ? 1 : n;
        for (int i = 0; i < edges; ++i) {
            Vector2 axis = perp(p[(i + 1) % n] - p[i]).normalized();
            if (axis == Vector2()) continue;
            real amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
            for (int k = 0; k < na; ++k) {
                real d = a[k].dot(axis);
                amin = std::min(amin, d);
                amax = std::max(amax, d);
            }
            for (int k = 0; k < nb; ++k) {
                real d = b[k].dot(axis);
                bmin = std::min(bmin, d);
                bmax = std::max(bmax, d);
            }
            // The smaller push wins. If a spans 0 to 4 and b spans 3 to 10 on the axis, push_pos
            // is 10 and push_neg is 1, so a gets out soonest by 1 along -axis.
            real push_pos = bmax - amin;  // moving a along +axis
            real push_neg = amax - bmin;  // moving a along -axis
            if (push_pos < best_overlap) {
                best_overlap = push_pos;
                best.normal = axis;
            }
            if (push_neg < best_overlap) {
                best_overlap = push_neg;
                best.normal = -axis;
            }
        }
    };
    try_axes(a, na);
    try_axes(b, nb);
    if (best_overlap == 1e300) {
        // Two points on top of each other: any direction will do; up is as good as any.
        best_overlap = 0;
        best.normal = {0, -1};
    }
    // The rounding must be cleared as well as the cores: an overlap of 1 with radii of 0.5 each
    // gives -2.
    best.distance = -best_overlap - ra - rb;
    // The point of b that reaches furthest towards a.
    Vector2 deepest = b[0];
    for (int k = 1; k < nb; ++k) {
        if (b[k].dot(best.normal) > deepest.dot(best.normal)) deepest = b[k];
    }
    best.point = deepest + best.normal * rb;
    return best;
}

real point_segment_distance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    real l2 = ab.length_squared();
    real t = l2 > 0 ? std::clamp((p - a).dot(ab) / l2, 0.0, 1.0) : 0.0;
    return (a + ab * t).distance_to(p);
}

// Solves |f + dir * t| = r for the smaller root, where the ray enters. From (0, 0) along (10, 0)
// to a circle of radius 1 at (5, 0): A = 100, B = -50, C = 24, disc = 100, hit = 0.4. A start
// inside gives a negative root and no hit, which is why ray tests containment first.
bool ray_circle(Vector2 from, Vector2 dir, Vector2 c, real r, real& t, Vector2& n) {
    Vector2 f = from - c;
    real A = dir.length_squared();
    if (A == 0) return false;
    real B = f.dot(dir);
    real C = f.length_squared() - r * r;
    real disc = B * B - A * C;
    if (disc < 0) return false;
    real hit = (-B - std::sqrt(disc)) / A;
    if (hit < 0 || hit > 1) return false;
    t = hit;
    n = (from + dir * hit - c).normalized();
    return true;
}

bool ray_segment(Vector2 from, Vector2 dir, Vector2 a, Vector2 b, real& t, Vector2& n) {
    Vector2 s = b - a;
    real denom = dir.cross(s);
    // Parallel or zero-length lines have no single crossing, and the divisions below would blow
    // up.
    if (std::abs(denom) < 1e-12) return false;
    Vector2 fa = a - from;
    real ht = fa.cross(s) / denom;
    real u = fa.cross(dir) / denom;
    if (ht < 0 || ht > 1 || u < 0 || u > 1) return false;
    t = ht;
    n = perp(s).normalized();
    if (n.dot(dir) > 0) n = -n;
    return true;
}

}  // namespace

Separation separation(const ConvexPart& a, Vector2 pos_a, const ConvexPart& b, Vector2 pos_b) {
    if (a.count == 1 && b.count == 1) {
        return separation_circles(a.points[0] + pos_a, a.radius, b.points[0] + pos_b, b.radius);
    }
    // Box2D works in floats: give it coordinates relative to a so that they stay small.
    const Vector2 shift = pos_b - pos_a;
    b2Vec2 va[ConvexPart::MAX_POINTS], vb[ConvexPart::MAX_POINTS];
    to_b2(a, {}, va);
    to_b2(b, shift, vb);
    b2DistanceInput in;
    in.proxyA.Set(va, a.count, 0.0f);
    in.proxyB.Set(vb, b.count, 0.0f);
    in.transformA.SetIdentity();
    in.transformB.SetIdentity();
    // Only the cores are measured, and the radii come off below. With radii included, b2Distance
    // would report 0 for overlapping rounded parts, and both the depth and the direction would be
    // lost.
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (out.distance > CORE_EPS) {
        Vector2 pa{out.pointA.x, out.pointA.y}, pb{out.pointB.x, out.pointB.y};
        Separation s;
        s.normal = (pa - pb) / real(out.distance);
        s.distance = real(out.distance) - a.radius - b.radius;
        // The points came back relative to pos_a, so it is added to return to world coordinates.
        s.point = pb + s.normal * b.radius + pos_a;
        return s;
    }
    Vector2 wa[ConvexPart::MAX_POINTS], wb[ConvexPart::MAX_POINTS];
    for (int i = 0; i < a.count; ++i) wa[i] = a.points[size_t(i)] + pos_a;
    for (int i = 0; i < b.count; ++i) wb[i] = b.points[size_t(i)] + pos_b;
    return overlap_by_axes(wa, a.count, a.radius, wb, b.count, b.radius);
}

bool cast(const ConvexPart& a, Vector2 pos_a, Vector2 motion, const ConvexPart& b, Vector2 pos_b, real margin,
          CastHit& hit) {
    if (a.count == 1 && b.count == 1) {
        return cast_circles(a.points[0] + pos_a, a.radius, motion, b.points[0] + pos_b, b.radius, margin, hit);
    }
    real t = 0;
    for (int iter = 0; iter < CAST_ITERATIONS; ++iter) {
        Separation s = separation(a, pos_a + motion * t, b, pos_b);
        if (s.distance <= margin + CAST_TOLERANCE) {
            // Within the margin already: only a motion that closes the gap counts (with a
            // little slack for the float precision of the normal).
            if (iter == 0 && motion.dot(s.normal) >= -1e-4 * motion.length()) return false;
            hit = {t, s.normal, s.point};
            return true;
        }
        // How much the gap closes over the whole motion. The step below cannot pass the margin,
        // because convex parts are at least as far apart as their gap along this fixed normal.
        // With a gap of 10, a margin of 0.08 and 20 pixels straight in, t becomes 9.92 / 20 =
        // 0.496.
        real approach = -motion.dot(s.normal);
        if (approach <= 1e-12) return false;
        t += (s.distance - margin) / approach;
        if (t > 1) return false;
    }
    // Not converged (a grazing approach): the fraction reached so far is still safe.
    Separation s = separation(a, pos_a + motion * t, b, pos_b);
    hit = {t, s.normal, s.point};
    return true;
}

bool contains_point(const ConvexPart& b, Vector2 pos_b, Vector2 p) {
    Vector2 q = p - pos_b;
    if (b.count == 1) return q.distance_squared_to(b.points[0]) <= b.radius * b.radius;
    // A bare segment has no inside, so it contains no point, not even one lying on it.
    if (b.count == 2) return b.radius > 0 && point_segment_distance(q, b.points[0], b.points[1]) <= b.radius;
    int sign = 0;
    bool inside = true;
    for (int i = 0; i < b.count && inside; ++i) {
        real c = (b.points[size_t((i + 1) % b.count)] - b.points[size_t(i)]).cross(q - b.points[size_t(i)]);
        // Inside means on the same side of each edge, whichever way the points wind; a point on an
        // edge's line takes no side there.
        if (c == 0) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) inside = false;
    }
    if (inside) return true;
    if (b.radius <= 0) return false;
    for (int i = 0; i < b.count; ++i) {
        if (point_segment_distance(q, b.points[size_t(i)], b.points[size_t((i + 1) % b.count)]) <= b.radius)
            return true;
    }
    return false;
}

bool ray(Vector2 from, Vector2 to, const ConvexPart& b, Vector2 pos_b, real& fraction, Vector2& normal) {
    if (contains_point(b, pos_b, from)) {
        fraction = 0;
        normal = {};
        return true;
    }
    const Vector2 dir = to - from;
    if (dir == Vector2()) return false;
    // Above 1, the largest fraction a hit can have, so it also stands for no hit.
    real best = 2;
    Vector2 best_n;
    real t;
    Vector2 n;
    // The test passed as the argument runs first and writes t and n, which are read here only if
    // it succeeded.
    auto take = [&](bool ok) {
        if (ok && t < best) {
            best = t;
            best_n = n;
        }
    };
    if (b.count == 1) {
        take(ray_circle(from, dir, b.points[0] + pos_b, b.radius, t, n));
    } else if (b.radius > 0) {
        // Rounded hull: the edges pushed out by the radius, and a circle at each corner.
        const int edges = b.count == 2 ? 2 : b.count;
        // Twice the signed area, whose sign tells the winding. The square (0,0), (1,0), (1,1),
        // (0,1) gives 2, and perp of its first edge is (0, 1), pointing inwards, so a positive
        // area flips out below.
        real area = 0;
        for (int i = 0; i < b.count; ++i) area += b.points[size_t(i)].cross(b.points[size_t((i + 1) % b.count)]);
        for (int i = 0; i < b.count; ++i) take(ray_circle(from, dir, b.points[size_t(i)] + pos_b, b.radius, t, n));
        for (int i = 0; i < edges; ++i) {
            Vector2 p0 = b.points[size_t(i)] + pos_b, p1 = b.points[size_t((i + 1) % b.count)] + pos_b;
            Vector2 out = perp(p1 - p0).normalized();
            if (b.count == 2) {
                take(ray_segment(from, dir, p0 + out * b.radius, p1 + out * b.radius, t, n));
                take(ray_segment(from, dir, p0 - out * b.radius, p1 - out * b.radius, t, n));
            } else {
                if (area > 0) out = -out;
                take(ray_segment(from, dir, p0 + out * b.radius, p1 + out * b.radius, t, n));
            }
        }
    } else {
        for (int i = 0; i < (b.count == 2 ? 1 : b.count); ++i) {
            take(
                ray_segment(from, dir, b.points[size_t(i)] + pos_b, b.points[size_t((i + 1) % b.count)] + pos_b, t, n));
        }
    }
    if (best > 1) return false;
    fraction = best;
    normal = best_n;
    return true;
}

}  // namespace engine::physics::narrow
