/*
 * Stores regions of convex polygons, links those whose edges touch, and finds paths and nearest
 * points over the result. Changing regions only marks the mesh dirty; queries call rebuild()
 * first, which refills the polygon list, the lookup grid, the links and the search arrays. A path
 * query locates its two end polygons through the grid, searches the links with A*, then turns the
 * chain of parents into portals for the funnel. Queries are const yet write this shared state, so
 * calls on one mesh must not overlap.
 */
#include "engine/nav/nav_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/core/log.hpp"

namespace engine {

namespace {

constexpr real CELL = 128;

// x fills the upper 32 bits and y the lower. The mask stops the sign bits of a negative y from
// spilling into x: cell (1, -1) gives 0x1ffffffff.
int64_t cell_key(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xffffffff); }

template <class F>
void for_cells(const Rect2& box, F&& f) {
    // floor() rather than a bare cast puts -10 in cell -1 instead of 0. Both ends are included: an
    // x range of 100 to 300 visits cells 0, 1 and 2.
    const int64_t x0 = int64_t(std::floor(box.position.x / CELL)), x1 = int64_t(std::floor(box.end().x / CELL));
    const int64_t y0 = int64_t(std::floor(box.position.y / CELL)), y1 = int64_t(std::floor(box.end().y / CELL));
    for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) f(cell_key(x, y));
    }
}

Rect2 bounds(const geometry::Polygon& p) {
    Rect2 r{p[0], {}};
    for (Vector2 v : p) r = r.expand(v);
    return r;
}

// Holds for convex polygons of positive area only. The cross product is the edge length times the
// distance from the edge's line, so scaling the slack by the length makes it 1e-6 px for edges of
// any length.
bool contains(const geometry::Polygon& p, Vector2 q) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = p[i], b = p[(i + 1) % n];
        // Points on an edge belong to the polygon (a small slack keeps shared edges covered).
        if ((b - a).cross(q - a) < -1e-6 * (b - a).length()) return false;
    }
    return true;
}

// Twice the signed area of a, b, c with the sign the funnel below expects.
real triarea2(Vector2 a, Vector2 b, Vector2 c) { return (c - a).x * (b - a).y - (b - a).x * (c - a).y; }

}  // namespace

// An id already present has its polygons replaced, which is how a region is moved. Polygons that
// fail validation are left out, and the region is stored even if none remain.
Error NavMesh::add_region(int id, const std::vector<geometry::Polygon>& polygons, const Transform2D& xform) {
    std::vector<geometry::Polygon> placed;
    for (const auto& poly : polygons) {
        if (geometry::validate_polygon(poly, "NavMesh region " + std::to_string(id)) != Error::OK) continue;
        geometry::Polygon w;
        w.reserve(poly.size());
        for (Vector2 p : poly) w.push_back(xform.xform(p));
        // Checked after placing, since a mirroring transform flips the winding; contains() and the
        // left and right of links rely on positive area.
        if (geometry::polygon_signed_area(w) < 0) w = geometry::reversed_winding(w);
        placed.push_back(std::move(w));
    }
    if (regions_.count(id) == 0) order_.push_back(id);
    regions_[id] = std::move(placed);
    dirty_ = true;
    return Error::OK;
}

Error NavMesh::remove_region(int id) {
    if (regions_.erase(id) == 0) {
        log::error("NavMesh: no region " + std::to_string(id) + " to remove");
        return Error::ERR_DOES_NOT_EXIST;
    }
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    dirty_ = true;
    return Error::OK;
}

void NavMesh::clear() {
    regions_.clear();
    order_.clear();
    dirty_ = true;
}

int NavMesh::polygon_count() const {
    rebuild();
    return int(polys_.size());
}

void NavMesh::rebuild() const {
    if (!dirty_) return;
    dirty_ = false;
    polys_.clear();
    cells_.clear();
    for (int id : order_) {
        for (const auto& p : regions_.at(id)) {
            Poly poly;
            poly.points = p;
            poly.box = bounds(p);
            poly.centre = geometry::polygon_centroid(p);
            polys_.push_back(std::move(poly));
        }
    }
    for (int i = 0; i < int(polys_.size()); ++i) {
        for_cells(polys_[size_t(i)].box, [&](int64_t k) { cells_[k].push_back(i); });
    }

    // Join edges that run along each other in opposite directions within JOIN_DISTANCE.
    struct Edge {
        int poly;
        Vector2 a, b;
    };
    std::vector<Edge> edges;
    std::unordered_map<int64_t, std::vector<int>> edge_cells;
    for (int i = 0; i < int(polys_.size()); ++i) {
        const auto& pts = polys_[size_t(i)].points;
        for (size_t k = 0; k < pts.size(); ++k) {
            Edge e{i, pts[k], pts[(k + 1) % pts.size()]};
            int ei = int(edges.size());
            edges.push_back(e);
            // Growing the box makes edges that lie within reach on either side of a cell border
            // share a cell.
            for_cells(Rect2{e.a, {}}.expand(e.b).grow(JOIN_DISTANCE),
                      [&](int64_t key) { edge_cells[key].push_back(ei); });
        }
    }
    std::unordered_set<uint64_t> tried;
    for (const auto& [key, list] : edge_cells) {
        for (size_t x = 0; x < list.size(); ++x) {
            for (size_t y = x + 1; y < list.size(); ++y) {
                int e1 = std::min(list[x], list[y]), e2 = std::max(list[x], list[y]);
                const Edge& A = edges[size_t(e1)];
                const Edge& B = edges[size_t(e2)];
                if (A.poly == B.poly) continue;
                // Long edges meet in several cells; without this set the pair would be linked once
                // for each.
                if (!tried.insert((uint64_t(uint32_t(e1)) << 32) | uint32_t(e2)).second) continue;
                Vector2 d = A.b - A.a;
                real len = d.length();
                if (len <= 0) continue;
                Vector2 dn = d / len;
                Vector2 db = (B.b - B.a).normalized();
                // Both polygons wind the same way, so a common border is walked in opposite
                // directions; -0.99 allows about 8 degrees of skew.
                if (dn.dot(db) > -0.99) continue;  // not running back along A
                if (std::abs(dn.cross(B.a - A.a)) > JOIN_DISTANCE || std::abs(dn.cross(B.b - A.a)) > JOIN_DISTANCE)
                    continue;
                // Projects B onto A and keeps the overlap. With A from 0 to 100 and B running from
                // 150 to 40, lo is 40 and hi is 100. Edges that miss each other give hi < lo, and
                // edges that only meet end to end give about 0; the length test below drops both.
                real ta = (B.a - A.a).dot(dn), tb = (B.b - A.a).dot(dn);
                real lo = std::max(0.0, std::min(ta, tb)), hi = std::min(len, std::max(ta, tb));
                if (hi - lo < JOIN_DISTANCE) continue;
                Vector2 plo = A.a + dn * lo, phi = A.a + dn * hi;
                // Walking out of a polygon through one of its edges (positive winding), the
                // far end of the edge is on the left.
                polys_[size_t(A.poly)].links.push_back({B.poly, phi, plo});
                polys_[size_t(B.poly)].links.push_back({A.poly, plo, phi});
            }
        }
    }
    g_.assign(polys_.size(), 0);
    parent_.assign(polys_.size(), -1);
    parent_link_.assign(polys_.size(), -1);
    entry_.assign(polys_.size(), {});
    visit_.assign(polys_.size(), 0);
    search_ = 0;
}

int NavMesh::find_polygon(Vector2 p) const {
    rebuild();
    // One cell is enough, because a polygon is filed under every cell its box touches. On a shared
    // edge the lowest index wins.
    auto it = cells_.find(cell_key(int64_t(std::floor(p.x / CELL)), int64_t(std::floor(p.y / CELL))));
    if (it == cells_.end()) return -1;
    for (int i : it->second) {
        const Poly& poly = polys_[size_t(i)];
        if (p.x < poly.box.position.x - 1e-6 || p.y < poly.box.position.y - 1e-6 || p.x > poly.box.end().x + 1e-6 ||
            p.y > poly.box.end().y + 1e-6) {
            continue;
        }
        if (contains(poly.points, p)) return i;
    }
    return -1;
}

std::vector<Vector2> NavMesh::get_simple_path(Vector2 from, Vector2 to, bool optimize) const {
    rebuild();
    const int start = find_polygon(from), goal = find_polygon(to);
    if (start < 0 || goal < 0) return {};
    if (start == goal) return {from, to};

    // A new stamp outdates the g_, entry_ and parent values of earlier searches without clearing
    // them. When the counter wraps to 0, old stamps could match again, so they are wiped.
    if (++search_ == 0) {
        std::fill(visit_.begin(), visit_.end(), 0);
        search_ = 1;
    }
    // A* over polygons; a polygon is reached at the point of the shared edge nearest to
    // where its predecessor was reached.
    std::vector<std::pair<real, int>> open;
    auto cmp = [](const std::pair<real, int>& a, const std::pair<real, int>& b) { return a.first > b.first; };
    visit_[size_t(start)] = search_;
    g_[size_t(start)] = 0;
    entry_[size_t(start)] = from;
    parent_[size_t(start)] = -1;
    open.push_back({from.distance_to(to), start});
    bool found = false;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), cmp);
        auto [f, n] = open.back();
        open.pop_back();
        // A cheaper way to n pushes a second entry and leaves the old one in the heap, where its
        // estimate is now too high for g_[n].
        if (f > g_[size_t(n)] + entry_[size_t(n)].distance_to(to) + 1e-9) continue;  // stale
        if (n == goal) {
            found = true;
            break;
        }
        const Poly& poly = polys_[size_t(n)];
        for (int li = 0; li < int(poly.links.size()); ++li) {
            const Link& l = poly.links[size_t(li)];
            Vector2 at = geometry::closest_point_on_segment(entry_[size_t(n)], l.left, l.right);
            real ng = g_[size_t(n)] + at.distance_to(entry_[size_t(n)]);
            size_t q = size_t(l.to);
            if (visit_[q] == search_ && ng >= g_[q]) continue;
            visit_[q] = search_;
            g_[q] = ng;
            entry_[q] = at;
            parent_[q] = n;
            parent_link_[q] = li;
            open.push_back({ng + at.distance_to(to), l.to});
            std::push_heap(open.begin(), open.end(), cmp);
        }
    }
    if (!found) return {};

    std::vector<std::pair<Vector2, Vector2>> portals;  // left, right
    portals.push_back({to, to});
    // Parents lead from goal to start, hence the reverse below. The links are the parent's, so
    // left and right are seen in the walking direction. from and to enter as portals of zero
    // width, which open and close the funnel.
    for (int n = goal; parent_[size_t(n)] >= 0; n = parent_[size_t(n)]) {
        const Link& l = polys_[size_t(parent_[size_t(n)])].links[size_t(parent_link_[size_t(n)])];
        portals.push_back({l.left, l.right});
    }
    portals.push_back({from, from});
    std::reverse(portals.begin(), portals.end());

    std::vector<Vector2> path;
    if (!optimize) {
        path.push_back(from);
        for (size_t i = 1; i + 1 < portals.size(); ++i) path.push_back((portals[i].first + portals[i].second) * 0.5);
        path.push_back(to);
        return path;
    }
    // String pulling through the portals (the "simple stupid funnel").
    Vector2 apex = from, left = from, right = from;
    size_t apex_i = 0, left_i = 0, right_i = 0;
    path.push_back(apex);
    for (size_t i = 1; i < portals.size(); ++i) {
        const Vector2 pl = portals[i].first, pr = portals[i].second;
        // The right side moves only if it narrows the funnel. With apex (0,0), left (10,10) and
        // right (10,0), a new right of (10,4) gives -40 here and 60 against left, so it is taken;
        // (10,12) gives -120 and -20, has crossed left, and left becomes a corner of the path.
        if (triarea2(apex, right, pr) <= 0) {
            if (apex == right || triarea2(apex, left, pr) > 0) {
                right = pr;
                right_i = i;
            } else {
                path.push_back(left);
                apex = left;
                apex_i = left_i;
                right = left = apex;
                right_i = left_i = apex_i;
                // The loop's ++i resumes at the portal after the corner, as later ones were judged
                // from the old apex.
                i = apex_i;
                continue;
            }
        }
        if (triarea2(apex, left, pl) >= 0) {
            if (apex == left || triarea2(apex, right, pl) < 0) {
                left = pl;
                left_i = i;
            } else {
                path.push_back(right);
                apex = right;
                apex_i = right_i;
                right = left = apex;
                right_i = left_i = apex_i;
                i = apex_i;
                continue;
            }
        }
    }
    if (path.back() != to) path.push_back(to);
    return path;
}

Vector2 NavMesh::get_closest_point(Vector2 p) const {
    rebuild();
    if (polys_.empty() || find_polygon(p) >= 0) return p;
    Vector2 best = p;
    real best_d = 1e300;
    for (const Poly& poly : polys_) {
        // Skip polygons whose box is already further than the best point.
        Vector2 c{std::clamp(p.x, poly.box.position.x, poly.box.end().x),
                  std::clamp(p.y, poly.box.position.y, poly.box.end().y)};
        // The clamped point is at least as near to p as anything inside the box, so no closer edge
        // is lost.
        if (c.distance_squared_to(p) >= best_d) continue;
        const auto& pts = poly.points;
        for (size_t i = 0; i < pts.size(); ++i) {
            Vector2 q = geometry::closest_point_on_segment(p, pts[i], pts[(i + 1) % pts.size()]);
            real d = q.distance_squared_to(p);
            if (d < best_d) {
                best_d = d;
                best = q;
            }
        }
    }
    return best;
}

}  // namespace engine
