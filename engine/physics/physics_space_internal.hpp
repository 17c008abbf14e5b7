#pragma once
// What the files of PhysicsSpace share and nothing else sees: the records behind the ids,
// the broad phase's grid, and the small helpers of the hot loops, kept inline here so that
// splitting the space by concern costs its searches no calls.
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/assert.hpp"
#include "engine/physics/physics_space.hpp"

namespace engine {

namespace space_detail {

// Fat margin of the broad-phase boxes: a mover can drift this far before its box is moved
// (a thrown object crosses 2 px in well under a tick, and every move out of its box costs the
// tree a removal and an insertion).
constexpr float TREE_FAT = 8.0f;
// Moving parts no larger than a grid cell live in a uniform grid rather than in the tree
// that movers search: a crowd of small bodies that all move every tick keeps a tree badly
// balanced, while a grid costs the same however they move.
constexpr real GRID_CELL = 32;

inline int64_t grid_coord(real v) { return int64_t(std::floor(v / GRID_CELL)); }
// The grid's buckets grow (doubling one side) when they hold more parts than this each on
// average.
constexpr uint32_t GRID_LOAD = 4;

// Evaluates all four sides without branching: in the crowded searches the outcome is close
// to a coin toss, and one branch on the result costs less than four guessed ones.
inline bool boxes_touch(const Rect2& a, const Rect2& b) {
    return (int(a.position.x <= b.end().x) & int(b.position.x <= a.end().x) & int(a.position.y <= b.end().y) &
            int(b.position.y <= a.end().y)) != 0;
}
// The same with the ends of both boxes given.
inline bool boxes_touch(const Rect2& a, Vector2 a_end, const Rect2& b, Vector2 b_end) {
    return (int(a.position.x <= b_end.x) & int(b.position.x <= a_end.x) & int(a.position.y <= b_end.y) &
            int(b.position.y <= a_end.y)) != 0;
}
constexpr real M = PhysicsSpace::PIXELS_PER_METRE;
constexpr uint32_t NO_PART = UINT32_MAX;
// Relative slack of the squared-distance shortcuts for circles, far above float rounding, so
// that they skip only pairs the exact tests would reject as well.
constexpr real CLEAR = 1e-9;

inline b2AABB to_aabb(const Rect2& r, float grow = 0) {
    b2AABB box;
    box.lowerBound.Set(float(r.position.x) - grow, float(r.position.y) - grow);
    box.upperBound.Set(float(r.end().x) + grow, float(r.end().y) + grow);
    return box;
}

inline Transform2D basis_only(const Transform2D& t) { return {t.x, t.y, {}}; }

inline b2Vec2 to_metres(Vector2 v) { return {float(v.x / M), float(v.y / M)}; }
inline Vector2 to_pixels(b2Vec2 v) { return {real(v.x) * M, real(v.y) * M}; }

// A query box in the form the keys' test reads.
struct KeyQuery {
    alignas(16) float bounds[4];
    explicit KeyQuery(const Rect2& r)
        : bounds{float(r.end().x), float(r.end().y), -float(r.position.x), -float(r.position.y)} {}
};

// False only when the exact boxes cannot touch either.
inline bool key_touches(const float (&key)[4], const KeyQuery& q) {
#if defined(__SSE__)
    return _mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(key), _mm_load_ps(q.bounds))) == 0xF;
#else
    return (int(key[0] <= q.bounds[0]) & int(key[1] <= q.bounds[1]) & int(key[2] <= q.bounds[2]) &
            int(key[3] <= q.bounds[3])) != 0;
#endif
}

inline void set_key_box(float (&key)[4], const Rect2& box) {
    key[0] = float(box.position.x);
    key[1] = float(box.position.y);
    key[2] = -float(box.end().x);
    key[3] = -float(box.end().y);
}

// Calls fn(part index) for each part of the collider, in shape order. Most bodies have one
// part, which the collider keeps at hand.
template <class C, class Fn>
inline void for_each_part(C& c, Fn&& fn) {
    if (c.solo_part != NO_PART) {
        fn(c.solo_part);
        return;
    }
    for (auto& s : c.shapes) {
        for (uint32_t pi : s.parts) fn(pi);
    }
}

}  // namespace space_detail

using namespace space_detail;

// The hot loops of motion and overlap tests touch only parts, so each part keeps a copy of
// what they need of its object (origin, layer, kind); the copies follow every change. What a
// move reads of its own part (origin, box, cell, and a circle's centre and radius) sits in
// the first lines.
struct PhysicsSpace::Part {
    uint32_t collider = 0;
    uint32_t layer = 0;
    BodyKind kind = BodyKind::STATIC;
    bool has_exceptions = false;
    bool in_grid = false;
    bool left_cell = false;  // moved out of its grid cell since its entry was last settled
    bool used = false;
    int shape = 0;
    Vector2 origin;      // the body origin
    Rect2 box;           // world bounds
    int32_t proxy = -1;  // in the tree, when not in the grid
    uint32_t area_tree = 0;  // which of the area trees, for an area
    uint32_t bucket = 0;
    uint32_t cell_slot = 0;
    int64_t cell_x = 0, cell_y = 0;
    // Last: beyond its first points, a polygon's hull is read only by the polygon tests.
    ConvexPart local;  // relative to the body origin, in world orientation
};

// What the crowded searches test first of a grid part, kept in its bucket: the box in floats,
// stored as (left, top, -right, -bottom) so that one packed compare against a query box
// stored as (right, bottom, -left, -top) tests all four sides. Rounding to float keeps the
// order of any two values (it may only make them equal), so the float test passes wherever
// the exact one does; the exact boxes decide after. Two keys share a cache line.
struct PhysicsSpace::GridKey {
    alignas(16) float bounds[4];
    uint32_t part = 0;
    uint32_t collider = 0;
    uint32_t layer = 0;
    uint32_t has_exceptions = 0;  // 0 or 1
};

// The rest of what a search needs of a grid part, in its bucket after the keys at the same
// index as its key, read only for the parts the key's test lets through.
struct PhysicsSpace::GridEntry {
    Rect2 box;
    Vector2 centre;  // of a circle: with the radius, all that a move's tests need of it
    real radius = 0;
    int shape = 0;
    bool circle = false;
};

// The keys and the entries of a bucket share one block (the keys first), so that the table
// of buckets stays small enough for the cache: a search reads a few buckets at random.
struct PhysicsSpace::GridBucket {
    static_assert(std::is_trivially_copyable_v<GridKey> && std::is_trivially_copyable_v<GridEntry>);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    GridKey* keys() { return std::launder(reinterpret_cast<GridKey*>(block_.get())); }
    const GridKey* keys() const { return std::launder(reinterpret_cast<const GridKey*>(block_.get())); }
    GridEntry* entries() { return std::launder(reinterpret_cast<GridEntry*>(block_.get() + entries_at())); }
    const GridEntry* entries() const {
        return std::launder(reinterpret_cast<const GridEntry*>(block_.get() + entries_at()));
    }

    void push(const GridKey& k, const GridEntry& e) {
        if (count_ == capacity_) grow();
        std::memcpy(block_.get() + size_t(count_) * sizeof(GridKey), &k, sizeof k);
        std::memcpy(block_.get() + entries_at() + size_t(count_) * sizeof(GridEntry), &e, sizeof e);
        ++count_;
    }
    // Moves the last key and entry into `slot` and drops the last.
    void remove_swap(uint32_t slot) {
        keys()[slot] = keys()[count_ - 1];
        entries()[slot] = entries()[count_ - 1];
        --count_;
    }

private:
    size_t entries_at() const { return size_t(capacity_) * sizeof(GridKey); }
    void grow() {
        const uint32_t capacity = std::max<uint32_t>(8, capacity_ * 2);
        // operator new[] aligns to 16 bytes, which the keys need.
        std::unique_ptr<std::byte[]> block(new std::byte[size_t(capacity) * (sizeof(GridKey) + sizeof(GridEntry))]);
        if (count_ > 0) {
            std::memcpy(block.get(), block_.get(), size_t(count_) * sizeof(GridKey));
            std::memcpy(block.get() + size_t(capacity) * sizeof(GridKey), block_.get() + entries_at(),
                        size_t(count_) * sizeof(GridEntry));
        }
        block_ = std::move(block);
        capacity_ = capacity;
    }

    std::unique_ptr<std::byte[]> block_;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
};

// A part a move may meet, with the box it had when the move began (it does not move while
// the mover does).
struct PhysicsSpace::Candidate {
    Rect2 box;
    Vector2 box_end;  // box.end(), worked out once for the many tests of a move
    uint32_t part = 0;
    bool circle = false;  // then `centre` and `radius` are all the tests need
    real radius = 0;
    Vector2 centre;
    uint32_t collider = 0;
    int shape = 0;
    // When the mover is one circle and so is this: the squared distances of the centres
    // below which the two may overlap, and below which a move may reach this one (both with
    // the slack CLEAR), worked out once per gathering.
    real touch2 = 0;
    real near2 = 0;
};

struct PhysicsSpace::ShapeSlot {
    Shape2DPtr shape;
    Transform2D xform;
    bool disabled = false;
    uint64_t version = 0;
    std::vector<uint32_t> parts;
};

struct PhysicsSpace::OverlapEntry {
    ColliderId id;
    ObjectID owner;
    bool is_area = false;
};

struct PhysicsSpace::Collider {
    // What every move reads comes first.
    // What a contact reports of the collider comes first of all.
    uint32_t serial = 0;
    BodyKind kind = BodyKind::STATIC;
    uint32_t layer = 1;
    uint32_t mask = 1;
    ObjectID owner;
    b2Body* body = nullptr;        // rigid bodies and the Box2D mirrors of static and kinematic ones
    Vector2 velocity;              // of the last kinematic slide, px/s
    uint32_t solo_part = NO_PART;  // the only part, when there is exactly one
    // Shape2D::edit_count() when the parts last matched the shapes' versions.
    uint64_t shape_edits = UINT64_MAX;
    Transform2D xform;
    std::vector<ColliderId> exceptions;
    std::vector<ShapeSlot> shapes;
    // areas
    bool monitoring = true;
    bool monitorable = true;
    // Searched since it last moved or changed: what it found stands while nothing it sees
    // changes where it lies.
    bool settled = false;
    std::vector<OverlapEntry> overlaps;
    std::function<void(const AreaEvent&)> callback;
    real mass = 1;
    real linear_damp = 0;
    real angular_damp = 0;
    real gravity_scale = 1;
    real friction = 0.3;
    real bounce = 0;
    bool can_sleep = true;
    // scratch marks of the area pass
    uint32_t found = 0;
    uint32_t kept = 0;
};

struct PhysicsSpace::JointRec {
    uint32_t id = 0;
    b2Joint* joint = nullptr;
    ColliderId a, b;
};

class PhysicsSpace::ContactFilter : public b2ContactFilter {
public:
    explicit ContactFilter(PhysicsSpace& s) : space_(s) {}
    // In physics_space_rigid.cpp.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

private:
    PhysicsSpace& space_;
};

// An area on no layer is seen by no search (each asks only the trees of layers its mask
// meets), so it stays out of the trees: a crowd of hit boxes switched off that way costs
// no tree updates as it moves.
inline bool PhysicsSpace::wants_proxy(const Part& p) { return p.kind != BodyKind::AREA || p.layer != 0; }

template <class Fn>
bool PhysicsSpace::for_each_change_slot(const Rect2& box, Fn fn) {
    constexpr real PER_CELL = 1 / CHANGE_CELL;
    const real left = box.position.x * PER_CELL, top = box.position.y * PER_CELL;
    const real right = (box.position.x + box.size.x) * PER_CELL, bottom = (box.position.y + box.size.y) * PER_CELL;
    // Far out or not finite: too wide to look up.
    constexpr real FAR = 1e15;
    if (!(std::abs(left) < FAR && std::abs(top) < FAR && std::abs(right) < FAR && std::abs(bottom) < FAR)) return false;
    auto cell = [](real v) {
        const int64_t i = int64_t(v);
        return i - int64_t(v < real(i));  // floor
    };
    const int64_t x0 = cell(left), y0 = cell(top), x1 = cell(right), y1 = cell(bottom);
    if (x1 - x0 >= CHANGE_MAX_CELLS || y1 - y0 >= CHANGE_MAX_CELLS || (x1 - x0 + 1) * (y1 - y0 + 1) > CHANGE_MAX_CELLS)
        return false;
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x)
            fn(size_t((uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full) >> 52) &
               (CHANGE_SLOTS - 1));
    return true;
}

inline void PhysicsSpace::note_change(const Rect2& box, uint32_t layers) {
    if (layers == 0) return;  // seen by nothing
    if (!for_each_change_slot(box, [&](size_t slot) { changed_layers_[slot] |= layers; })) changed_everywhere_ |= layers;
}

inline void PhysicsSpace::note_part_change(const Part& p, uint32_t layers) { note_change(p.box, layers); }

inline void PhysicsSpace::note_body_edit() {
    static uint64_t clock = 0;
    body_edits_ = ++clock;
}

inline b2DynamicTree& PhysicsSpace::tree_of(const Part& p) {
    return p.kind == BodyKind::AREA ? *area_trees_[p.area_tree].tree : *tree_;
}

// Ids are handed out with rising serials and slots are never dropped, so a slot past the end
// or a serial not yet given means the id came from elsewhere (another space, or garbage).
inline PhysicsSpace::Collider* PhysicsSpace::get(ColliderId id) {
    if (!id) return nullptr;
    VESSA_ASSERT(id.index < colliders_.size() && id.serial < next_serial_, "collider id never issued by this space");
    if (id.index >= colliders_.size()) return nullptr;
    Collider& c = colliders_[id.index];
    return c.serial == id.serial ? &c : nullptr;
}

inline const PhysicsSpace::Collider* PhysicsSpace::get(ColliderId id) const {
    if (!id) return nullptr;
    VESSA_ASSERT(id.index < colliders_.size() && id.serial < next_serial_, "collider id never issued by this space");
    if (id.index >= colliders_.size()) return nullptr;
    const Collider& c = colliders_[id.index];
    return c.serial == id.serial ? &c : nullptr;
}

inline PhysicsSpace::Collider* PhysicsSpace::live(ColliderId id, const char* call) {
    Collider* c = get(id);
    if (!c && id) log_gone(call);
    return c;
}

inline const PhysicsSpace::Collider* PhysicsSpace::live(ColliderId id, const char* call) const {
    const Collider* c = get(id);
    if (!c && id) log_gone(call);
    return c;
}

// Only live slots have ids: an index taken from a part or a Box2D body must be live.
inline ColliderId PhysicsSpace::id_of(uint32_t index) const {
    VESSA_ASSERT(index < colliders_.size() && colliders_[index].serial != 0, "a part or body outlived its collider");
    return {index, colliders_[index].serial};
}

inline uint32_t PhysicsSpace::grid_bucket(int64_t x, int64_t y) const {
    const int64_t wmask = (int64_t(1) << grid_width_bits_) - 1, hmask = (int64_t(1) << grid_height_bits_) - 1;
    return uint32_t((x & wmask) | ((y & hmask) << grid_width_bits_));
}

// Calls fn(bucket) for each non-empty bucket that may hold a part touching `box`, in a fixed
// order (by column, then row).
template <class Fn>
void PhysicsSpace::grid_visit_lists(const Rect2& box, Fn&& fn) const {
    // A grid part reaches no further than the largest part ever put in the grid beyond its
    // corner (and never beyond one cell); the extra pixel covers rounding.
    const real reach = std::min(grid_reach_ + 1, GRID_CELL);
    int64_t x0 = grid_coord(box.position.x - reach), x1 = grid_coord(box.end().x);
    int64_t y0 = grid_coord(box.position.y - reach), y1 = grid_coord(box.end().y);
    // A range as wide as the grid sees every bucket of its rows once.
    const int64_t w = int64_t(1) << grid_width_bits_, h = int64_t(1) << grid_height_bits_;
    if (x1 - x0 >= w) {
        x0 = 0;
        x1 = w - 1;
    }
    if (y1 - y0 >= h) {
        y0 = 0;
        y1 = h - 1;
    }
    // The buckets of a small range are fetched from memory together rather than one by one.
    constexpr int64_t NEAR_BUCKETS = 16;
    if ((x1 - x0 + 1) * (y1 - y0 + 1) <= NEAR_BUCKETS) {
        const GridBucket* lists[NEAR_BUCKETS];
        int n = 0;
        for (int64_t x = x0; x <= x1; ++x) {
            for (int64_t y = y0; y <= y1; ++y) {
                const GridBucket& list = grid_[grid_bucket(x, y)];
                if (list.empty()) continue;
                const char* keys = reinterpret_cast<const char*>(list.keys());
                for (size_t at = 0; at < list.size() * sizeof(GridKey); at += 64) __builtin_prefetch(keys + at);
                lists[n++] = &list;
            }
        }
        for (int i = 0; i < n; ++i) fn(*lists[i]);
        return;
    }
    for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) {
            const GridBucket& list = grid_[grid_bucket(x, y)];
            if (!list.empty()) fn(list);
        }
    }
}

// Calls fn(part) for each grid part whose box touches `box`.
template <class Fn>
void PhysicsSpace::grid_visit(const Rect2& box, Fn&& fn) const {
    grid_visit_lists(box, [&](const GridBucket& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (boxes_touch(list.entries()[i].box, box)) fn(list.keys()[i].part);
        }
    });
}

}  // namespace engine
