/*
 * Turns polygons into index triples by ear clipping, and cuts a hole out of a rectangle by writing
 * both as one outline. triangulate_polygon first orders its indices so that the signed area is
 * positive; the corner test and in_triangle both depend on that direction. The outline from
 * polygon_with_hole repeats two positions along its bridge, which the ear search allows for.
 */
#include "engine/render/triangulate.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Shoelace sum, positive or negative by winding. The square (0,0), (2,0), (2,2), (0,2) has terms
// 0, 4, 4, 0 and gives 4; in reverse order it gives -4.
double signed_area(const std::vector<Vector2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5;
}

// Points on an edge count as inside. The corners must run in the positive direction, or points
// within the triangle fail the test.
bool in_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

}  // namespace

std::vector<int> triangulate_polygon(const std::vector<Vector2>& pts) {
    std::vector<int> out;
    const int n = int(pts.size());
    if (n < 3) return out;
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[size_t(i)] = i;
    // Only the index list is reversed, so the output still refers to the caller's point order.
    if (signed_area(pts) < 0) std::reverse(idx.begin(), idx.end());
    out.reserve(size_t(n - 2) * 3);

    // Either branch removes one index per pass, so the loop ends after n - 3 passes even on broken
    // input.
    while (idx.size() > 3) {
        const int m = int(idx.size());
        int ear = -1;
        double best_cross = -1;
        int fallback = 0;
        for (int i = 0; i < m; ++i) {
            int ia = idx[size_t((i + m - 1) % m)], ib = idx[size_t(i)], ic = idx[size_t((i + 1) % m)];
            Vector2 a = pts[size_t(ia)], b = pts[size_t(ib)], c = pts[size_t(ic)];
            double cr = (b - a).cross(c - b);
            if (std::abs(cr) < std::abs(best_cross) || best_cross < 0) {
                best_cross = cr;
                fallback = i;
            }
            // A reflex or nearly straight corner cannot be an ear.
            if (cr <= 1e-12) continue;
            bool empty = true;
            for (int j = 0; j < m && empty; ++j) {
                Vector2 p = pts[size_t(idx[size_t(j)])];
                // Vertices sharing a position with the ear's corners (bridge duplicates) do not block it.
                if (p == a || p == b || p == c) continue;
                if (in_triangle(p, a, b, c)) empty = false;
            }
            if (empty) {
                ear = i;
                break;
            }
        }
        if (ear < 0) {
            // Self-touching or broken input: drop the flattest corner and go on.
            idx.erase(idx.begin() + fallback);
            continue;
        }
        out.push_back(idx[size_t((ear + m - 1) % m)]);
        out.push_back(idx[size_t(ear)]);
        out.push_back(idx[size_t((ear + 1) % m)]);
        idx.erase(idx.begin() + ear);
    }
    Vector2 a = pts[size_t(idx[0])], b = pts[size_t(idx[1])], c = pts[size_t(idx[2])];
    // The last three corners get the same threshold, so a collinear remainder adds no triangle.
    if ((b - a).cross(c - b) > 1e-12) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

std::vector<Vector2> polygon_with_hole(const Rect2& bounds, const std::vector<Vector2>& hole_in) {
    const Vector2 tl = bounds.position, br = bounds.end();
    const Vector2 tr{br.x, tl.y}, bl{tl.x, br.y};
    if (hole_in.size() < 3) return {tl, tr, br, bl};
    std::vector<Vector2> hole = hole_in;
    // The outer ring TL, TR, BR, BL has positive area in y-down coordinates; the hole runs the other way.
    if (signed_area(hole) > 0) std::reverse(hole.begin(), hole.end());
    // A horizontal bridge from the rightmost hole vertex to the right edge crosses nothing.
    size_t h = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (hole[i].x > hole[h].x) h = i;
    Vector2 bridge{br.x, std::clamp(hole[h].y, tl.y, br.y)};
    std::vector<Vector2> out{tl, tr, bridge};
    // The loop runs one step past the end to close the hole at its starting vertex before crossing
    // back over the bridge. A four-cornered hole gives 5 hole points, 2 bridge points and 4
    // corners, 11 in all.
    for (size_t k = 0; k <= hole.size(); ++k) out.push_back(hole[(h + k) % hole.size()]);
    out.push_back(bridge);
    out.push_back(br);
    out.push_back(bl);
    return out;
}

}  // namespace engine
