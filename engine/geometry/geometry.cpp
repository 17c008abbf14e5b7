/*
 * Tests points, segments and outlines, triangulates, cuts outlines into convex pieces, and grows
 * or joins them through Clipper. The convex path runs from ear_clip (triangles) through
 * merge_convex (larger pieces) to pieces_to_polygons (point lists). decompose_into_convex feeds it
 * one checked outline; convex_regions_from_outlines feeds it regions from Clipper, after
 * bridge_holes has cut their holes into the outer outline. This path needs positive signed area,
 * so callers reverse other outlines first. Triangles and pieces are lists of indices into a point
 * list, and must be used with that same list.
 */
#include "engine/geometry/geometry.hpp"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "engine/core/log.hpp"

namespace engine::geometry {

namespace {

// Clipper works on integers: a thousandth of a pixel is far below anything visible.
constexpr double CLIPPER_SCALE = 1000.0;
// Compared mostly with cross products, so it is an area in square pixels and not a distance.
constexpr real EPS = 1e-9;

// Rounds to the nearest step, so a coordinate moves by at most half a thousandth: 2.0006 becomes
// 2001 and returns as 2.001. Corners closer together than that can fall onto the same point.
ClipperLib::Path to_clipper(const Polygon& poly) {
    ClipperLib::Path out;
    out.reserve(poly.size());
    for (Vector2 p : poly) {
        out.emplace_back(ClipperLib::cInt(std::llround(p.x * CLIPPER_SCALE)),
                         ClipperLib::cInt(std::llround(p.y * CLIPPER_SCALE)));
    }
    return out;
}

Polygon from_clipper(const ClipperLib::Path& path) {
    Polygon out;
    out.reserve(path.size());
    for (const auto& p : path) out.emplace_back(double(p.X) / CLIPPER_SCALE, double(p.Y) / CLIPPER_SCALE);
    return out;
}

// Twice the signed area of the triangle a, b, c, positive when it winds like a polygon of positive
// area: (0, 0), (1, 0), (0, 1) gives 1.
real cross3(Vector2 a, Vector2 b, Vector2 c) { return (b - a).cross(c - a); }

// Points on an edge count as outside, so a vertex that merely touches a candidate ear does not
// block it.
bool point_in_triangle_strict(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // For a triangle with positive area: strictly left of all three edges.
    return cross3(a, b, p) > EPS && cross3(b, c, p) > EPS && cross3(c, a, p) > EPS;
}

// Ear clipping over `idx` (indices into pts, positive area). Appends triangles to `out`.
bool ear_clip(const Polygon& pts, std::vector<int> idx, std::vector<int>& out) {
    // Drop consecutive duplicates and straight vertices first: they never form ears.
    // The bound is the starting size's: measured against the shrinking outline it stopped a
    // large outline's clipping short, its last ears left out.
    const size_t limit = idx.size() * idx.size() + 16;
    size_t guard = 0;
    // Each pass either drops one vertex or returns false, so the outline shrinks by one every time
    // round. The scan restarts after a removal because the neighbours have changed.
    while (idx.size() > 3 && guard < limit) {
        ++guard;
        bool clipped = false;
        const size_t n = idx.size();
        for (size_t i = 0; i < n; ++i) {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0.
            int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
            Vector2 a = pts[ia], b = pts[ib], c = pts[ic];
            real turn = cross3(a, b, c);
            if (turn <= EPS) {
                // Reflex or straight vertex; a straight one with a spike back is removed
                // without a triangle only when it adds no area.
                if (std::abs(turn) <= EPS && (b - a).dot(c - b) >= 0) {
                    // Repeated points leave here too: with a == b both the turn and the dot
                    // product are 0.
                    idx.erase(idx.begin() + long(i));
                    clipped = true;
                    break;
                }
                continue;
            }
            bool ear = true;
            for (size_t k = 0; k < n && ear; ++k) {
                int ik = idx[k];
                if (ik == ia || ik == ib || ik == ic) continue;
                Vector2 p = pts[ik];
                if (p == a || p == b || p == c) continue;  // bridge duplicates of a hole cut
                if (point_in_triangle_strict(p, a, b, c)) ear = false;
            }
            if (!ear) continue;
            // Keeping the order ia, ib, ic gives each triangle the positive winding that
            // merge_convex relies on.
            out.push_back(ia);
            out.push_back(ib);
            out.push_back(ic);
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        // No vertex could be removed. `out` may already hold some triangles, so callers must
        // discard it on false.
        if (!clipped) return false;
    }
    // The last three vertices can be collinear; they then give no triangle, yet the clipping still
    // counts as complete.
    if (idx.size() == 3 && cross3(pts[idx[0]], pts[idx[1]], pts[idx[2]]) > EPS) {
        out.push_back(idx[0]);
        out.push_back(idx[1]);
        out.push_back(idx[2]);
    }
    return true;
}

// Accepts straight corners and rejects any corner that turns the other way. Expects positive
// winding.
bool piece_convex(const Polygon& pts, const std::vector<int>& piece) {
    const size_t n = piece.size();
    for (size_t i = 0; i < n; ++i) {
        if (cross3(pts[piece[i]], pts[piece[(i + 1) % n]], pts[piece[(i + 2) % n]]) < -EPS) return false;
    }
    return true;
}

// Merges neighbouring convex pieces (index lists, positive area) while the union stays
// convex and within max_points.
std::vector<std::vector<int>> merge_convex(const Polygon& pts, std::vector<std::vector<int>> pieces,
                                           size_t max_points) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t a = 0; a < pieces.size() && !merged; ++a) {
            for (size_t b = a + 1; b < pieces.size() && !merged; ++b) {
                // These references live only until the erase below. As b > a, erasing b leaves
                // `pa` valid but not `pb`, and the `merged` flag ends all the loops before `pb` is
                // used again.
                auto& pa = pieces[a];
                auto& pb = pieces[b];
                // The two ends of the shared edge are in both pieces but only once in the union:
                // two triangles give 3 + 3 - 2 = 4 points.
                if (pa.size() + pb.size() - 2 > max_points) continue;
                for (size_t i = 0; i < pa.size() && !merged; ++i) {
                    int u = pa[i], v = pa[(i + 1) % pa.size()];
                    for (size_t j = 0; j < pb.size(); ++j) {
                        // Both pieces wind the same way, so an edge they share runs in opposite
                        // directions in them.
                        if (pb[j] != v || pb[(j + 1) % pb.size()] != u) continue;
                        // pa: ... u v ...; pb: ... v u ...  → pa up to u, then pb after u to before v.
                        std::vector<int> joined;
                        // Example: pa {0, 1, 2} and pb {0, 2, 3} share the edge 2-0, so i = 2 and
                        // j = 0. This loop gives 0, 1, 2 and the next one adds 3, giving 0, 1, 2,
                        // 3.
                        for (size_t k = 0; k < pa.size(); ++k) joined.push_back(pa[(i + 1 + k) % pa.size()]);
                        // joined starts at v and ends at u; append pb's vertices between u and v.
                        for (size_t k = 2; k < pb.size(); ++k) joined.push_back(pb[(j + k) % pb.size()]);
                        if (piece_convex(pts, joined)) {
                            pa = std::move(joined);
                            pieces.erase(pieces.begin() + long(b));
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
    return pieces;
}

std::vector<Polygon> pieces_to_polygons(const Polygon& pts, const std::vector<std::vector<int>>& pieces) {
    std::vector<Polygon> out;
    for (const auto& piece : pieces) {
        Polygon p;
        for (int i : piece) {
            // Compares coordinates, not indices, because a hole cut leaves different indices at
            // the same place. Pieces that keep fewer than three points or no area are dropped
            // below.
            if (p.empty() || p.back() != pts[i]) p.push_back(pts[i]);
        }
        while (p.size() > 1 && p.front() == p.back()) p.pop_back();
        if (p.size() >= 3 && polygon_signed_area(p) > EPS) out.push_back(std::move(p));
    }
    return out;
}

// Expects a simple outline of positive area and does not check for it. Gives an empty list when
// ear clipping gets stuck, never a partial result.
std::vector<Polygon> convex_from_simple(const Polygon& poly, size_t max_points) {
    std::vector<int> idx(poly.size());
    std::iota(idx.begin(), idx.end(), 0);
    std::vector<int> tris;
    if (!ear_clip(poly, idx, tris)) return {};
    std::vector<std::vector<int>> pieces;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) pieces.push_back({tris[i], tris[i + 1], tris[i + 2]});
    return pieces_to_polygons(poly, merge_convex(poly, std::move(pieces), max_points));
}

// True only when each segment has its ends strictly on opposite sides of the other. Touching ends
// and collinear overlaps do not count, so a cut may start at a corner without being stopped by the
// edges that meet there.
bool segments_cross_properly(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    real d1 = cross3(c, d, a), d2 = cross3(c, d, b), d3 = cross3(a, b, c), d4 = cross3(a, b, d);
    return ((d1 > EPS && d2 < -EPS) || (d1 < -EPS && d2 > EPS)) && ((d3 > EPS && d4 < -EPS) || (d3 < -EPS && d4 > EPS));
}

// Joins holes (negative area) into the outer outline (positive area) with zero-width cuts,
// giving one simple polygon that ear clipping accepts.
Polygon bridge_holes(Polygon outer, std::vector<Polygon> holes) {
    // The hole reaching furthest right is joined first. It is then part of `outer`, so later holes
    // can be joined to it as well.
    std::sort(holes.begin(), holes.end(), [](const Polygon& a, const Polygon& b) {
        auto mx = [](const Polygon& p) {
            real m = -1e300;
            for (Vector2 v : p) m = std::max(m, v.x);
            return m;
        };
        return mx(a) > mx(b);
    });
    for (size_t h = 0; h < holes.size(); ++h) {
        const Polygon& hole = holes[h];
        size_t m = 0;
        for (size_t i = 1; i < hole.size(); ++i) {
            if (hole[i].x > hole[m].x) m = i;
        }
        Vector2 mp = hole[m];
        std::vector<size_t> order(outer.size());
        std::iota(order.begin(), order.end(), 0);
        // Nearest vertices come first, so the first one that passes both tests below gives the
        // shortest usable cut.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return outer[a].distance_squared_to(mp) < outer[b].distance_squared_to(mp);
        });
        auto blocked = [&](Vector2 a, Vector2 b) {
            auto check = [&](const Polygon& p) {
                for (size_t i = 0; i < p.size(); ++i) {
                    if (segments_cross_properly(a, b, p[i], p[(i + 1) % p.size()])) return true;
                    // A cut through a vertex runs along an edge or touches a corner: no longer
                    // a simple outline.
                    const Vector2 q = p[i];
                    // The negative dot product means that q lies between a and b, and not beyond
                    // either end on the same line.
                    if (q != a && q != b && std::abs(cross3(a, b, q)) <= EPS && (q - a).dot(q - b) < 0) return true;
                }
                return false;
            };
            if (check(outer)) return true;
            // Starts at h because the holes before it are already part of `outer`, while the
            // current one and those still waiting can be in the way.
            for (size_t k = h; k < holes.size(); ++k) {
                if (check(holes[k])) return true;
            }
            return false;
        };
        // Whether the cut from outline vertex i toward `p` leaves into the outline's inside. A
        // vertex that an earlier cut doubled has two places in the outline and only one opens
        // toward this hole: joining at the other would tangle the outline.
        auto opens_toward = [&](size_t i, Vector2 p) {
            const size_t n = outer.size();
            const Vector2 v = outer[i], prev = outer[(i + n - 1) % n], next = outer[(i + 1) % n];
            // At a convex corner the cut must lie strictly between the two edges. At a reflex
            // corner the outside is the narrow wedge, so that wedge is tested and the answer
            // negated.
            if (cross3(v, next, prev) >= -EPS) return cross3(v, p, prev) > EPS && cross3(p, v, next) > EPS;
            return !(cross3(v, p, next) >= -EPS && cross3(p, v, prev) >= -EPS);
        };
        // Stays at the nearest vertex when no candidate passes both tests.
        size_t chosen = order.front();
        for (size_t cand : order) {
            if (!opens_toward(cand, mp)) continue;
            if (!blocked(mp, outer[cand])) {
                chosen = cand;
                break;
            }
        }
        Polygon joined(outer.begin(), outer.begin() + long(chosen) + 1);
        // Running k up to and including hole.size() repeats the hole's first vertex, and the
        // insert below repeats outer[chosen]; these two repeats form the way back along the cut.
        // An outline of 4 points and a hole of 4 give 4 + 4 + 2 = 10.
        for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
        joined.insert(joined.end(), outer.begin() + long(chosen), outer.end());
        outer = std::move(joined);
    }
    return outer;
}

// The tree alternates: below the root lie outer contours, below those their holes, and below a
// hole the islands inside it. Each outer contour gives its own set of convex pieces.
void collect_regions(const ClipperLib::PolyNode* node, std::vector<Polygon>& out) {
    for (const ClipperLib::PolyNode* child : node->Childs) {
        if (child->IsHole()) continue;
        Polygon outer = from_clipper(child->Contour);
        // The winding is set from the area measured here, so the result does not depend on the
        // direction in which Clipper lists a contour.
        if (polygon_signed_area(outer) < 0) outer = reversed_winding(outer);
        std::vector<Polygon> holes;
        for (const ClipperLib::PolyNode* hole : child->Childs) {
            Polygon hp = from_clipper(hole->Contour);
            if (polygon_signed_area(hp) > 0) hp = reversed_winding(hp);
            holes.push_back(std::move(hp));
            collect_regions(hole, out);  // islands inside the hole
        }
        Polygon simple = holes.empty() ? outer : bridge_holes(outer, holes);
        // size_t(-1) lifts the limit on points, so pieces merge as long as they stay convex.
        auto pieces = convex_from_simple(simple, size_t(-1));
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
}

}  // namespace

// The shoelace sum; the last point is joined to the first without being repeated. The outline (0,
// 0), (2, 0), (2, 3), (0, 3) gives (0 + 6 + 6 + 0) / 2 = 6. An empty polygon gives 0.
real polygon_signed_area(const Polygon& poly) {
    real a = 0;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) a += poly[i].cross(poly[(i + 1) % n]);
    return a * 0.5;
}

// Positive area means clockwise as seen on screen, where y grows downwards.
bool is_polygon_clockwise(const Polygon& poly) { return polygon_signed_area(poly) > 0; }

Polygon reversed_winding(const Polygon& poly) { return Polygon(poly.rbegin(), poly.rend()); }

// Weights each edge by its cross product. `area` holds twice the real area, hence the divisor 3 *
// area and not 6 * area. The sign cancels out, so either winding works. Without a usable area the
// mean of the points is returned.
Vector2 polygon_centroid(const Polygon& poly) {
    if (poly.empty()) return {};
    real area = 0;
    Vector2 c;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % n];
        real cr = a.cross(b);
        area += cr;
        c += (a + b) * cr;
    }
    if (std::abs(area) < EPS) {
        Vector2 mean;
        for (Vector2 p : poly) mean += p;
        return mean / real(n);
    }
    return c / (3.0 * area);
}

bool is_point_in_polygon(Vector2 p, const Polygon& poly) {
    const size_t n = poly.size();
    if (n < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vector2 a = poly[i], b = poly[j];
        // A point on the outline counts as inside, within a distance of 1e-6 (1e-12 squared).
        if (closest_point_on_segment(p, a, b).distance_squared_to(p) < 1e-12) return true;
        // Counts the edges crossed by a ray toward larger x. With a strict test on both ends, a
        // vertex at exactly the ray's height is not counted twice where the outline passes through
        // it, and horizontal edges are skipped, so the division never has a zero divisor.
        if ((a.y > p.y) != (b.y > p.y)) {
            real x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

// Projects p onto the line and clamps to the ends: for p (3, 4) and the segment (0, 0) to (2, 0),
// t is 6 / 4, clamped to 1, so the result is (2, 0).
Vector2 closest_point_on_segment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    real l2 = ab.length_squared();
    if (l2 == 0) return a;
    real t = std::clamp((p - a).dot(ab) / l2, 0.0, 1.0);
    return a + ab * t;
}

// Solves a + r * t = c + s * u for t and u; the segments meet when both lie within 0 to 1.
// Touching ends count. `at` may be null and is written only when the result is true.
bool segment_intersects_segment(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Vector2* at) {
    Vector2 r = b - a, s = d - c;
    real denom = r.cross(s);
    Vector2 ac = c - a;
    if (std::abs(denom) < EPS) {
        if (std::abs(ac.cross(r)) > EPS) return false;  // parallel, apart
        real rr = r.length_squared();
        // The first segment is a single point, so dividing by rr is ruled out and the distance to
        // the other segment decides.
        if (rr < EPS) {
            if (closest_point_on_segment(a, c, d).distance_squared_to(a) > EPS) return false;
            if (at) *at = a;
            return true;
        }
        // On one line, c and d are expressed as positions along the first segment, and the overlap
        // starts at max(t0, 0). With a (0, 0), b (4, 0), c (6, 0) and d (2, 0) the positions are
        // 1.5 and 0.5, swapped to 0.5 and 1.5, so `at` is (2, 0).
        real t0 = ac.dot(r) / rr, t1 = (d - a).dot(r) / rr;
        if (t0 > t1) std::swap(t0, t1);
        if (t1 < 0 || t0 > 1) return false;
        if (at) *at = a + r * std::max(t0, 0.0);
        return true;
    }
    real t = ac.cross(s) / denom, u = ac.cross(r) / denom;
    if (t < -EPS || t > 1 + EPS || u < -EPS || u > 1 + EPS) return false;
    if (at) *at = a + r * t;
    return true;
}

// Accepts either winding and ignores straight corners; an outline with nothing but straight
// corners is not convex. Only turn directions are compared, so the outline must not cross itself:
// a five-pointed star drawn in one stroke turns the same way at every corner.
bool is_polygon_convex(const Polygon& poly) {
    const size_t n = poly.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        real c = cross3(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]);
        if (std::abs(c) < EPS) continue;
        int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

// Compares every pair of edges that are not neighbours, so the time grows with the square of the
// size. Touching counts as crossing, so an outline that meets itself at a single point is reported
// too.
bool is_polygon_self_intersecting(const Polygon& poly) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % n];
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a point
            if (segment_intersects_segment(a, b, poly[j], poly[(j + 1) % n])) return true;
        }
    }
    return false;
}

// Logs only the first reason found. The edge test comes last because it is the slowest.
Error validate_polygon(const Polygon& poly, std::string_view what) {
    const char* reason = nullptr;
    if (poly.size() < 3) {
        reason = "polygon needs at least 3 points";
    } else if (std::abs(polygon_signed_area(poly)) < 1e-6) {
        reason = "polygon has no area (its points are collinear)";
    } else if (is_polygon_self_intersecting(poly)) {
        reason = "polygon edges cross each other";
    }
    if (!reason) return Error::OK;
    log::error(std::string(what) + ": " + reason);
    return Error::ERR_INVALID_DATA;
}

// Inserts the points one by one: the triangles whose circumcircle holds the new point are removed,
// and the hole they leave is filled with triangles to that point. Returns index triples into
// `points`, or nothing for fewer than three distinct points. Of points closer than 1e-6 to each
// other, only the first is used.
std::vector<int> triangulate_delaunay(const std::vector<Vector2>& points) {
    // Distinct points, remembering the first index of each.
    std::vector<int> uniq;
    for (int i = 0; i < int(points.size()); ++i) {
        bool dup = false;
        for (int u : uniq) {
            if (points[u].distance_squared_to(points[i]) < 1e-12) {
                dup = true;
                break;
            }
        }
        if (!dup) uniq.push_back(i);
    }
    if (uniq.size() < 3) return {};

    Vector2 lo = points[uniq[0]], hi = lo;
    for (int u : uniq) {
        lo = {std::min(lo.x, points[u].x), std::min(lo.y, points[u].y)};
        hi = {std::max(hi.x, points[u].x), std::max(hi.y, points[u].y)};
    }
    Vector2 mid = (lo + hi) * 0.5;
    real span = std::max({hi.x - lo.x, hi.y - lo.y, 1.0});
    // Work on points relative to the middle, scaled to unit size, so the circumcircle
    // tests keep their precision whatever the input coordinates are.
    std::vector<Vector2> pts;
    pts.reserve(uniq.size() + 3);
    for (int u : uniq) pts.push_back((points[u] - mid) / span);
    // The points from s0 on are the corners of a huge helper triangle around all the others.
    // Indices below s0 match positions in `uniq`.
    const int s0 = int(pts.size());
    pts.push_back({-1000, -1000});
    pts.push_back({1000, -1000});
    pts.push_back({0, 1000});

    struct Tri {
        int a, b, c;
        Vector2 center;
        real r2;
    };
    auto make = [&](int a, int b, int c) {
        // All triangles must wind the same way, because the boundary search recognises a shared
        // edge by its opposite direction in the two triangles.
        if (cross3(pts[a], pts[b], pts[c]) < 0) std::swap(b, c);
        Vector2 A = pts[a], B = pts[b], C = pts[c];
        real d = 2 * (A.x * (B.y - C.y) + B.x * (C.y - A.y) + C.x * (A.y - B.y));
        Tri t{a, b, c, {}, 0};
        if (std::abs(d) < 1e-18) {
            t.center = (A + B + C) / 3.0;
            t.r2 = 1e300;  // degenerate: always replaced
            return t;
        }
        real a2 = A.length_squared(), b2 = B.length_squared(), c2 = C.length_squared();
        t.center = {(a2 * (B.y - C.y) + b2 * (C.y - A.y) + c2 * (A.y - B.y)) / d,
                    (a2 * (C.x - B.x) + b2 * (A.x - C.x) + c2 * (B.x - A.x)) / d};
        t.r2 = t.center.distance_squared_to(A);
        return t;
    };
    std::vector<Tri> tris{make(s0, s0 + 1, s0 + 2)};
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < s0; ++i) {
        Vector2 p = pts[i];
        edges.clear();
        std::vector<Tri> keep;
        keep.reserve(tris.size() + 2);
        for (const Tri& t : tris) {
            // The slightly enlarged radius counts a point lying on the circle as inside despite
            // rounding.
            if (p.distance_squared_to(t.center) < t.r2 * (1 + 1e-12)) {
                edges.push_back({t.a, t.b});
                edges.push_back({t.b, t.c});
                edges.push_back({t.c, t.a});
            } else {
                keep.push_back(t);
            }
        }
        // Boundary of the cavity: the edges that only one removed triangle has.
        for (size_t e = 0; e < edges.size(); ++e) {
            bool shared = false;
            for (size_t f = 0; f < edges.size(); ++f) {
                if (e != f && edges[e].first == edges[f].second && edges[e].second == edges[f].first) {
                    shared = true;
                    break;
                }
            }
            if (!shared) keep.push_back(make(edges[e].first, edges[e].second, i));
        }
        tris = std::move(keep);
    }
    std::vector<int> out;
    for (const Tri& t : tris) {
        // Triangles that use a helper corner are not part of the result.
        if (t.a >= s0 || t.b >= s0 || t.c >= s0) continue;
        if (std::abs(cross3(pts[t.a], pts[t.b], pts[t.c])) < 1e-14) continue;
        // Translates back to indices into the caller's list, in which duplicates still have their
        // places.
        out.push_back(uniq[t.a]);
        out.push_back(uniq[t.b]);
        out.push_back(uniq[t.c]);
    }
    return out;
}

std::vector<int> triangulate_polygon(const Polygon& poly) {
    if (poly.size() < 3 || std::abs(polygon_signed_area(poly)) < 1e-9 || is_polygon_self_intersecting(poly)) return {};
    std::vector<int> idx(poly.size());
    std::iota(idx.begin(), idx.end(), 0);
    // Reverses the indices, not the points, so the result refers to `poly` as the caller passed
    // it. The triangles wind positively for either input direction.
    if (polygon_signed_area(poly) < 0) std::reverse(idx.begin(), idx.end());
    std::vector<int> out;
    if (!ear_clip(poly, idx, out)) return {};
    return out;
}

std::vector<Polygon> decompose_into_convex(const Polygon& poly, int max_points) {
    if (poly.size() < 3 || std::abs(polygon_signed_area(poly)) < 1e-9 || is_polygon_self_intersecting(poly)) return {};
    Polygon p = polygon_signed_area(poly) < 0 ? reversed_winding(poly) : poly;
    // An outline that is already convex is returned whole, unless it has more points than allowed.
    if (is_polygon_convex(p) && int(p.size()) <= max_points) return {p};
    // A piece cannot have fewer than three points, so a smaller limit is raised to 3.
    return convex_from_simple(p, size_t(std::max(3, max_points)));
}

// A positive `delta` grows the outline and a negative one shrinks it. Shrinking can split it into
// several outlines or leave none, so callers must handle any count.
std::vector<Polygon> offset_polygon(const Polygon& poly, real delta) {
    if (poly.size() < 3) return {};
    // The first argument is the miter limit: a corner that would reach further than twice `delta`
    // is squared off. The second is a length, so it is scaled like the coordinates; so is `delta`
    // below.
    ClipperLib::ClipperOffset co(2.0, 0.25 * CLIPPER_SCALE);
    co.AddPath(to_clipper(poly), ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    co.Execute(solution, delta * CLIPPER_SCALE);
    std::vector<Polygon> out;
    for (const auto& path : solution) {
        Polygon p = from_clipper(path);
        if (p.size() >= 3 && std::abs(polygon_signed_area(p)) > 1e-9) out.push_back(std::move(p));
    }
    return out;
}

std::vector<Polygon> merge_polygons(const std::vector<Polygon>& polys) {
    ClipperLib::Clipper c;
    for (const Polygon& p : polys) {
        if (p.size() >= 3) c.AddPath(to_clipper(p), ClipperLib::ptSubject, true);
    }
    ClipperLib::Paths solution;
    // The non-zero rule adds up windings, so polygons that overlap should wind the same way: where
    // +1 and -1 meet, the sum is 0 and that area is left out. Holes in the union come back as
    // outlines of their own in the flat list.
    c.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    std::vector<Polygon> out;
    for (const auto& path : solution) out.push_back(from_clipper(path));
    return out;
}

// Accepts a vector or an array of exactly two numbers; other values give (0, 0). The size is
// tested first, so the elements are read only when they exist.
Vector2 to_point(const Variant& v) {
    if (v.type() == Variant::Type::VECTOR2) return v.to_vector2();
    Array a = v.to_array();
    if (a.size() == 2 && a[0].is_num() && a[1].is_num()) return {a[0].to_float(), a[1].to_float()};
    return {};
}

// Adds one point per element, even for one that is not a point, so positions in the result match
// those in the array.
Polygon to_points(const Variant& v) {
    Polygon out;
    for (const Variant& e : v.to_array()) out.push_back(to_point(e));
    return out;
}

std::vector<Polygon> convex_regions_from_outlines(const std::vector<Polygon>& outlines) {
    ClipperLib::Clipper c;
    for (const Polygon& p : outlines) {
        if (p.size() >= 3) c.AddPath(to_clipper(p), ClipperLib::ptSubject, true);
    }
    ClipperLib::PolyTree tree;
    // With the even-odd rule, nesting alone decides: an outline inside another is a hole and one
    // inside that is solid again, whichever way they wind. The PolyTree keeps this nesting, which
    // a flat path list would lose and collect_regions needs.
    c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    std::vector<Polygon> out;
    collect_regions(&tree, out);
    return out;
}

}  // namespace engine::geometry
