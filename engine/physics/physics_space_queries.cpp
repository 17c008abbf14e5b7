// PhysicsSpace: ray and point queries over the trees and the grid.
#include "engine/physics/physics_space.hpp"

#include "engine/physics/narrow_phase.hpp"
#include "engine/physics/physics_space_internal.hpp"

namespace engine {

namespace {

// The layer must share a bit with the mask, areas answer only to f.areas and other kinds only to
// f.bodies. The exclude list is searched last because it is a linear scan over whole ids.
bool passes(const QueryFilter& f, ColliderId id, BodyKind kind, uint32_t layer) {
    if (!(f.mask & layer)) return false;
    if (kind == BodyKind::AREA ? !f.areas : !f.bodies) return false;
    return std::find(f.exclude.begin(), f.exclude.end(), id) == f.exclude.end();
}

}  // namespace

// One Cast object goes through the main tree, the area trees and then the grid, and its `best`
// shrinks with each nearer hit, so later stages have less of the ray to search. `out` is written
// only when something was hit.
bool PhysicsSpace::intersect_ray(Vector2 from, Vector2 to, const QueryFilter& filter, RayResult& out) const {
    // Box2D's tree ray cast needs a ray with a length, so a zero-length one becomes a point query
    // for a single result. The normal reported is then the zero vector.
    if (from == to) {
        auto hits = intersect_point(from, filter, 1);
        if (hits.empty()) return false;
        out = {from, {}, hits[0].collider, hits[0].collider_owner, hits[0].shape};
        return true;
    }
    struct Cast {
        const PhysicsSpace* space;
        const QueryFilter* filter;
        Vector2 from, to;
        // Hits have fractions from 0 to 1, so 2 stands for no hit yet and `best > 1` means a miss
        // throughout this method.
        real best = 2;
        RayResult result;
        // Returns the fraction of the ray hit, or 2.
        real test(uint32_t pi) {
            const Part& p = space->parts_[pi];
            const Collider& o = space->colliders_[p.collider];
            ColliderId id = space->id_of(p.collider);
            if (!passes(*filter, id, o.kind, o.layer)) return 2;
            real t;
            Vector2 n;
            // With `>=`, of two hits at the same fraction the one found first stays.
            if (!physics::narrow::ray(from, to, p.local, o.xform.origin, t, n) || t >= best) return 2;
            best = t;
            result = {from + (to - from) * t, n, id, o.owner, p.shape};
            return t;
        }
        const b2DynamicTree* tree = nullptr;
        float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
            const real t = test(uint32_t(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))));
            // Clip the rest of the tree walk to the nearer hit (a little slack for floats).
            return t > 1 ? input.maxFraction : std::min(input.maxFraction, float(t) + 1e-4f);
        }
    };
    Cast cast{this, &filter, from, to, 2, {}};
    b2RayCastInput in;
    in.p1.Set(float(from.x), float(from.y));
    in.p2.Set(float(to.x), float(to.y));
    in.maxFraction = 1.0f;
    if (filter.bodies) {
        cast.tree = tree_.get();
        tree_->RayCast(&cast, in);
    }
    if (filter.areas) {
        for (const AreaTree& t : area_trees_) {
            if (!(filter.mask & t.layer)) continue;
            cast.tree = t.tree.get();
            // Each area tree starts with the ray already cut to the best hit so far, so it reports
            // only what may be nearer.
            in.maxFraction = cast.best > 1 ? 1.0f : std::min(1.0f, float(cast.best) + 1e-4f);
            t.tree->RayCast(&cast, in);
        }
    }

    // Grid parts: walk the cells the ray crosses. A part reaches one cell beyond the cell of
    // its corner; one more cell on each side covers rounding at cell borders.
    if (grid_parts_ > 0 && filter.bodies && (filter.mask & grid_layers_) != 0) {
        // A bucket counts as visited when its mark equals the current stamp, so raising the stamp
        // clears every mark at once. When the counter wraps to 0 the marks are really zeroed and
        // counting restarts at 1, otherwise marks left from long ago could match again.
        if (++bucket_stamp_ == 0) {
            std::fill(bucket_marks_.begin(), bucket_marks_.end(), 0);
            bucket_stamp_ = 1;
        }
        const Vector2 d = to - from;
        // Narrows the part of the ray that lies within the box, one axis at a time, and fails once
        // nothing is left. From x = 0 with d.x = 10, a box from 4 to 6 leaves 0.4 to 0.6. An axis
        // without movement is checked directly, as it would divide by zero.
        auto slab = [&](const Rect2& b) {
            real t0 = 0, t1 = 1;
            for (int axis = 0; axis < 2; ++axis) {
                const real o = axis == 0 ? from.x : from.y, dv = axis == 0 ? d.x : d.y;
                const real lo = axis == 0 ? b.position.x : b.position.y, hi = axis == 0 ? b.end().x : b.end().y;
                if (dv == 0) {
                    if (o < lo || o > hi) return false;
                    continue;
                }
                real ta = (lo - o) / dv, tb = (hi - o) / dv;
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                if (t0 > t1) return false;
            }
            return true;
        };
        // Looks at a block of 4 by 4 cells, reaching further to the low side because parts are
        // listed under their corner's cell and extend upwards from it. Blocks of neighbouring
        // cells share 12 of their 16 cells, which the bucket marks skip.
        auto visit_cell = [&](int64_t cx, int64_t cy) {
            for (int64_t x = cx - 2; x <= cx + 1; ++x) {
                for (int64_t y = cy - 2; y <= cy + 1; ++y) {
                    const uint32_t bucket = grid_bucket(x, y);
                    if (bucket_marks_[bucket] == bucket_stamp_) continue;
                    bucket_marks_[bucket] = bucket_stamp_;
                    const GridBucket& list = grid_[bucket];
                    for (size_t i = 0; i < list.size(); ++i) {
                        if (slab(list.entries()[i].box)) cast.test(list.keys()[i].part);
                    }
                }
            }
        };
        int64_t cx = grid_coord(from.x), cy = grid_coord(from.y);
        const int64_t ex = grid_coord(to.x), ey = grid_coord(to.y);
        const int sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0), sy = d.y > 0 ? 1 : (d.y < 0 ? -1 : 0);
        constexpr real FAR = 1e300;
        // tx and ty are the ray fractions at which the next vertical and horizontal cell border is
        // crossed, dx and dy the fraction per whole cell. Starting a quarter into a cell and
        // moving two cells right gives tx = 0.375 and dx = 0.5. FAR keeps an axis without movement
        // from being stepped.
        real tx = sx == 0 ? FAR : ((real(cx + (sx > 0 ? 1 : 0)) * GRID_CELL) - from.x) / d.x;
        real ty = sy == 0 ? FAR : ((real(cy + (sy > 0 ? 1 : 0)) * GRID_CELL) - from.y) / d.y;
        const real dx = sx == 0 ? FAR : GRID_CELL / std::abs(d.x), dy = sy == 0 ? FAR : GRID_CELL / std::abs(d.y);
        // Each step crosses one border, so going from cell (0, 0) to (2, 1) takes 3 steps and
        // visits 4 cells.
        for (int64_t steps = std::abs(ex - cx) + std::abs(ey - cy); steps >= 0; --steps) {
            visit_cell(cx, cy);
            // Cells beyond the nearest hit so far cannot hold a nearer one.
            if (std::min(tx, ty) > cast.best) break;
            if (tx < ty) {
                cx += sx;
                tx += dx;
            } else {
                cy += sy;
                ty += dy;
            }
        }
        // Rounding in tx and ty may lead the walk past the end cell, so it is visited explicitly.
        // If it was already covered, the marks make this nearly free.
        visit_cell(ex, ey);
    }
    if (cast.best > 1) return false;
    out = cast.result;
    return true;
}

// Results come in search order (main tree, area trees, grid), not by distance, so a small limit
// favours the earlier stages.
std::vector<PointResult> PhysicsSpace::intersect_point(Vector2 p, const QueryFilter& filter, int max_results) const {
    struct Query {
        const PhysicsSpace* space;
        const QueryFilter* filter;
        Vector2 p;
        int max;
        std::vector<PointResult> out;
        bool full = false;
        // Returns false once the list is full.
        bool test(uint32_t pi) {
            const Part& part = space->parts_[pi];
            const Collider& o = space->colliders_[part.collider];
            ColliderId id = space->id_of(part.collider);
            if (!passes(*filter, id, o.kind, o.layer)) return true;
            // A collider with several parts under the point is listed once, with the shape of the
            // part that matched first.
            if (std::any_of(out.begin(), out.end(), [&](const PointResult& r) { return r.collider == id; }))
                return true;
            if (!physics::narrow::contains_point(part.local, o.xform.origin, p)) return true;
            out.push_back({id, o.owner, part.shape});
            full = int(out.size()) >= max;
            return !full;
        }
        const b2DynamicTree* tree = nullptr;
        // Returning false ends only the walk of the current tree, which is why `full` is checked
        // again before the next area tree and the grid.
        bool QueryCallback(int32 proxy) {
            return test(uint32_t(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))));
        }
    };
    Query q{this, &filter, p, max_results, {}};
    // The small box only finds candidates; contains_point makes the exact decision.
    b2AABB box;
    box.lowerBound.Set(float(p.x) - 0.01f, float(p.y) - 0.01f);
    box.upperBound.Set(float(p.x) + 0.01f, float(p.y) + 0.01f);
    if (filter.bodies) {
        q.tree = tree_.get();
        tree_->Query(&q, box);
    }
    if (filter.areas) {
        for (const AreaTree& t : area_trees_) {
            if (q.full) break;
            if (!(filter.mask & t.layer)) continue;
            q.tree = t.tree.get();
            t.tree->Query(&q, box);
        }
    }
    if (!q.full && filter.bodies) {
        grid_visit(Rect2(p.x - 0.01, p.y - 0.01, 0.02, 0.02), [&](uint32_t part) {
            // The visitor has no result with which to end the visit, so parts that come after the
            // list is full are ignored here.
            if (!q.full) q.test(part);
        });
    }
    return q.out;
}

}  // namespace engine
