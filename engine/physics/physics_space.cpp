#include "engine/physics/physics_space.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/log.hpp"
#include "engine/physics/narrow_phase.hpp"

namespace engine::physics {

namespace {

// Fat margin of the broad-phase boxes: a mover can drift this far before its box is moved.
constexpr float TREE_FAT = 2.0f;
// Moving parts no larger than a grid cell live in a uniform grid rather than in the tree
// that movers search: a crowd of small bodies that all move every tick keeps a tree badly
// balanced, while a grid costs the same however they move.
constexpr real GRID_CELL = 32;

int64_t grid_coord(real v) { return int64_t(std::floor(v / GRID_CELL)); }
// The grid's buckets grow (doubling one side) when they hold more parts than this each on
// average.
constexpr uint32_t GRID_LOAD = 4;

// Evaluates all four sides without branching: in the crowded searches the outcome is close
// to a coin toss, and one branch on the result costs less than four guessed ones.
bool boxes_touch(const Rect2& a, const Rect2& b) {
    return (int(a.position.x <= b.end().x) & int(b.position.x <= a.end().x) & int(a.position.y <= b.end().y) &
            int(b.position.y <= a.end().y)) != 0;
}
// The same with the ends of both boxes given.
bool boxes_touch(const Rect2& a, Vector2 a_end, const Rect2& b, Vector2 b_end) {
    return (int(a.position.x <= b_end.x) & int(b.position.x <= a_end.x) & int(a.position.y <= b_end.y) &
            int(b.position.y <= a_end.y)) != 0;
}
constexpr real M = PhysicsSpace::PIXELS_PER_METRE;
constexpr uint32_t NO_PART = UINT32_MAX;
// Relative slack of the squared-distance shortcuts for circles, far above float rounding, so
// that they skip only pairs the exact tests would reject as well.
constexpr real CLEAR = 1e-9;

b2AABB to_aabb(const Rect2& r, float grow = 0) {
    b2AABB box;
    box.lowerBound.Set(float(r.position.x) - grow, float(r.position.y) - grow);
    box.upperBound.Set(float(r.end().x) + grow, float(r.end().y) + grow);
    return box;
}

Transform2D basis_only(const Transform2D& t) { return {t.x, t.y, {}}; }

b2Vec2 to_metres(Vector2 v) { return {float(v.x / M), float(v.y / M)}; }
Vector2 to_pixels(b2Vec2 v) { return {real(v.x) * M, real(v.y) * M}; }

}  // namespace

// Calls fn(part index) for each part of the collider, in shape order. Most bodies have one
// part, which the collider keeps at hand.
template <class C, class Fn>
static void for_each_part(C& c, Fn&& fn) {
    if (c.solo_part != NO_PART) {
        fn(c.solo_part);
        return;
    }
    for (auto& s : c.shapes) {
        for (uint32_t pi : s.parts) fn(pi);
    }
}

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
    Vector2 origin;  // the body origin
    Rect2 box;       // world bounds
    int32_t proxy = -1;  // in the tree, when not in the grid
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

namespace {

// A query box in the form the keys' test reads.
struct KeyQuery {
    alignas(16) float bounds[4];
    explicit KeyQuery(const Rect2& r)
        : bounds{float(r.end().x), float(r.end().y), -float(r.position.x), -float(r.position.y)} {}
};

// False only when the exact boxes cannot touch either.
bool key_touches(const float (&key)[4], const KeyQuery& q) {
#if defined(__SSE__)
    return _mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(key), _mm_load_ps(q.bounds))) == 0xF;
#else
    return (int(key[0] <= q.bounds[0]) & int(key[1] <= q.bounds[1]) & int(key[2] <= q.bounds[2]) &
            int(key[3] <= q.bounds[3])) != 0;
#endif
}

void set_key_box(float (&key)[4], const Rect2& box) {
    key[0] = float(box.position.x);
    key[1] = float(box.position.y);
    key[2] = -float(box.end().x);
    key[3] = -float(box.end().y);
}

}  // namespace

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
    b2Body* body = nullptr;  // rigid bodies and the Box2D mirrors of static and kinematic ones
    Vector2 velocity;        // of the last kinematic slide, px/s
    uint32_t solo_part = NO_PART;  // the only part, when there is exactly one
    // Shape2D::edit_count() when the parts last matched the shapes' versions.
    uint64_t shape_edits = UINT64_MAX;
    Transform2D xform;
    std::vector<ColliderId> exceptions;
    std::vector<ShapeSlot> shapes;
    // areas
    bool monitoring = true;
    bool monitorable = true;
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
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        uint32_t ia = uint32_t(fa->GetBody()->GetUserData().pointer);
        uint32_t ib = uint32_t(fb->GetBody()->GetUserData().pointer);
        if (ia == 0 || ib == 0) return false;  // the ground body only holds joints
        const Collider& a = space_.colliders_[ia - 1];
        const Collider& b = space_.colliders_[ib - 1];
        if (!(a.layer & b.mask) && !(b.layer & a.mask)) return false;
        return !space_.excepted(a, ia - 1, b, ib - 1);
    }

private:
    PhysicsSpace& space_;
};

PhysicsSpace::PhysicsSpace()
    : tree_(std::make_unique<b2DynamicTree>()),
      area_tree_(std::make_unique<b2DynamicTree>()),
      grid_(size_t(1) << (grid_width_bits_ + grid_height_bits_)),
      bucket_marks_(grid_.size()),
      filter_(std::make_unique<ContactFilter>(*this)) {}

PhysicsSpace::~PhysicsSpace() {
    joints_.clear();
    world_.reset();  // frees every Box2D body and joint
}

// ---------------------------------------------------------------- bookkeeping

b2DynamicTree& PhysicsSpace::tree_of(const Part& p) { return p.kind == BodyKind::AREA ? *area_tree_ : *tree_; }

PhysicsSpace::Collider* PhysicsSpace::get(ColliderId id) {
    if (!id || id.index >= colliders_.size()) return nullptr;
    Collider& c = colliders_[id.index];
    return c.serial == id.serial ? &c : nullptr;
}

const PhysicsSpace::Collider* PhysicsSpace::get(ColliderId id) const {
    if (!id || id.index >= colliders_.size()) return nullptr;
    const Collider& c = colliders_[id.index];
    return c.serial == id.serial ? &c : nullptr;
}

ColliderId PhysicsSpace::id_of(uint32_t index) const { return {index, colliders_[index].serial}; }

bool PhysicsSpace::defer(std::function<void()> fn) {
    if (lock_depth_ == 0) return false;
    deferred_.push_back(std::move(fn));
    return true;
}

void PhysicsSpace::unlock() {
    if (--lock_depth_ > 0) return;
    // Calls queued by the deferred calls themselves run in the same pass.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        auto fn = std::move(deferred_[i]);
        fn();
    }
    deferred_.clear();
}

ColliderId PhysicsSpace::create(BodyKind kind, ObjectID owner) {
    uint32_t index;
    if (!free_colliders_.empty()) {
        index = free_colliders_.back();
        free_colliders_.pop_back();
        colliders_[index] = Collider{};
    } else {
        index = uint32_t(colliders_.size());
        colliders_.emplace_back();
    }
    Collider& c = colliders_[index];
    c.serial = next_serial_++;
    c.kind = kind;
    c.owner = owner;
    ++alive_count_;
    ColliderId id{index, c.serial};
    if (kind == BodyKind::RIGID) {
        ++rigid_count_;
        if (!defer([this, index, serial = c.serial] {
                if (colliders_[index].serial == serial) {
                    ensure_world();
                    make_mirror(index);
                }
            })) {
            ensure_world();
            make_mirror(index);
        }
    } else if (kind != BodyKind::AREA && world_ && !is_locked()) {
        make_mirror(index);
    }
    return id;
}

void PhysicsSpace::destroy(ColliderId id) {
    if (defer([this, id] { destroy(id); })) return;
    Collider* c = get(id);
    if (!c) return;
    remove_parts(*c);
    if (c->kind == BodyKind::RIGID) --rigid_count_;
    drop_mirror(*c);
    c->shapes.clear();
    c->callback = nullptr;
    c->overlaps.clear();
    c->serial = 0;
    free_colliders_.push_back(id.index);
    --alive_count_;
}

bool PhysicsSpace::is_valid(ColliderId id) const { return get(id) != nullptr; }

BodyKind PhysicsSpace::get_kind(ColliderId id) const {
    const Collider* c = get(id);
    return c ? c->kind : BodyKind::STATIC;
}

ObjectID PhysicsSpace::get_owner(ColliderId id) const {
    const Collider* c = get(id);
    return c ? c->owner : ObjectID{};
}

void PhysicsSpace::set_transform(ColliderId id, const Transform2D& xform) {
    if (defer([this, id, xform] { set_transform(id, xform); })) return;
    Collider* c = get(id);
    if (!c) return;
    bool basis_changed = c->xform.x != xform.x || c->xform.y != xform.y;
    c->xform = xform;
    if (basis_changed) {
        rebuild_parts(id.index);
    } else {
        update_proxies(*c);
    }
    if (c->body) {
        c->body->SetTransform(to_metres(xform.origin), float(xform.get_rotation()));
        c->body->SetAwake(true);
    }
}

Transform2D PhysicsSpace::get_transform(ColliderId id) const {
    const Collider* c = get(id);
    return c ? c->xform : Transform2D{};
}

void PhysicsSpace::set_collision_layer(ColliderId id, uint32_t layer) {
    if (defer([this, id, layer] { set_collision_layer(id, layer); })) return;
    if (Collider* c = get(id)) {
        c->layer = layer;
        for (ShapeSlot& slot : c->shapes) {
            for (uint32_t pi : slot.parts) {
                parts_[pi].layer = layer;
                grid_sync(pi);
            }
        }
        if (c->body) {
            for (b2Fixture* f = c->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        }
    }
}

uint32_t PhysicsSpace::get_collision_layer(ColliderId id) const {
    const Collider* c = get(id);
    return c ? c->layer : 0;
}

void PhysicsSpace::set_collision_mask(ColliderId id, uint32_t mask) {
    if (defer([this, id, mask] { set_collision_mask(id, mask); })) return;
    if (Collider* c = get(id)) {
        c->mask = mask;
        if (c->body) {
            for (b2Fixture* f = c->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        }
    }
}

uint32_t PhysicsSpace::get_collision_mask(ColliderId id) const {
    const Collider* c = get(id);
    return c ? c->mask : 0;
}

void PhysicsSpace::add_collision_exception(ColliderId id, ColliderId other) {
    if (defer([this, id, other] { add_collision_exception(id, other); })) return;
    Collider* c = get(id);
    if (!c || std::find(c->exceptions.begin(), c->exceptions.end(), other) != c->exceptions.end()) return;
    c->exceptions.push_back(other);
    for (ShapeSlot& slot : c->shapes) {
        for (uint32_t pi : slot.parts) {
            parts_[pi].has_exceptions = true;
            grid_sync(pi);
        }
    }
}

void PhysicsSpace::remove_collision_exception(ColliderId id, ColliderId other) {
    if (defer([this, id, other] { remove_collision_exception(id, other); })) return;
    Collider* c = get(id);
    if (!c) return;
    c->exceptions.erase(std::remove(c->exceptions.begin(), c->exceptions.end(), other), c->exceptions.end());
    for (ShapeSlot& slot : c->shapes) {
        for (uint32_t pi : slot.parts) {
            parts_[pi].has_exceptions = !c->exceptions.empty();
            grid_sync(pi);
        }
    }
}

bool PhysicsSpace::excepted(const Collider& a, uint32_t ai, const Collider& b, uint32_t bi) const {
    for (ColliderId e : a.exceptions) {
        if (e.index == bi && e.serial == b.serial) return true;
    }
    for (ColliderId e : b.exceptions) {
        if (e.index == ai && e.serial == a.serial) return true;
    }
    return false;
}

// ---------------------------------------------------------------- shapes and parts

int PhysicsSpace::add_shape(ColliderId id, Shape2DPtr shape, const Transform2D& local, bool disabled) {
    Collider* c = get(id);
    if (!c) return -1;
    if (!shape) {
        log::error("PhysicsSpace.add_shape: no shape given");
        return -1;
    }
    int index = int(c->shapes.size());
    // The slot exists at once so that its index is stable; its parts join the space when
    // the lock is released.
    ShapeSlot slot;
    slot.shape = std::move(shape);
    slot.xform = local;
    slot.disabled = true;
    c->shapes.push_back(std::move(slot));
    c->shape_edits = UINT64_MAX;  // the new slot's version is still to be taken
    shapes_dirty_ = true;
    auto activate = [this, id, index, disabled] {
        Collider* cc = get(id);
        if (!cc || index >= int(cc->shapes.size())) return;
        cc->shapes[size_t(index)].disabled = disabled;
        rebuild_parts(id.index);
    };
    if (!defer(activate)) activate();
    return index;
}

void PhysicsSpace::set_shape(ColliderId id, int index, Shape2DPtr shape) {
    if (defer([this, id, index, shape] { set_shape(id, index, shape); })) return;
    Collider* c = get(id);
    if (!c || index < 0 || index >= int(c->shapes.size()) || !shape) return;
    c->shapes[size_t(index)].shape = std::move(shape);
    rebuild_parts(id.index);
}

void PhysicsSpace::set_shape_transform(ColliderId id, int index, const Transform2D& local) {
    if (defer([this, id, index, local] { set_shape_transform(id, index, local); })) return;
    Collider* c = get(id);
    if (!c || index < 0 || index >= int(c->shapes.size())) return;
    c->shapes[size_t(index)].xform = local;
    rebuild_parts(id.index);
}

void PhysicsSpace::set_shape_disabled(ColliderId id, int index, bool disabled) {
    if (defer([this, id, index, disabled] { set_shape_disabled(id, index, disabled); })) return;
    Collider* c = get(id);
    if (!c || index < 0 || index >= int(c->shapes.size())) return;
    if (c->shapes[size_t(index)].disabled == disabled) return;
    c->shapes[size_t(index)].disabled = disabled;
    rebuild_parts(id.index);
}

bool PhysicsSpace::is_shape_disabled(ColliderId id, int index) const {
    const Collider* c = get(id);
    if (!c || index < 0 || index >= int(c->shapes.size())) return true;
    return c->shapes[size_t(index)].disabled;
}

void PhysicsSpace::remove_shape(ColliderId id, int index) {
    if (defer([this, id, index] { remove_shape(id, index); })) return;
    Collider* c = get(id);
    if (!c || index < 0 || index >= int(c->shapes.size())) return;
    remove_parts(*c);  // before the slot goes, or its parts would stay in the tree
    c->shapes.erase(c->shapes.begin() + index);
    rebuild_parts(id.index);
}

void PhysicsSpace::clear_shapes(ColliderId id) {
    if (defer([this, id] { clear_shapes(id); })) return;
    Collider* c = get(id);
    if (!c) return;
    remove_parts(*c);
    c->shapes.clear();
    rebuild_parts(id.index);
}

int PhysicsSpace::get_shape_count(ColliderId id) const {
    const Collider* c = get(id);
    return c ? int(c->shapes.size()) : 0;
}

void PhysicsSpace::remove_parts(Collider& c) {
    for (ShapeSlot& s : c.shapes) {
        for (uint32_t pi : s.parts) {
            Part& p = parts_[pi];
            if (p.proxy >= 0) tree_of(p).DestroyProxy(p.proxy);
            if (p.in_grid) grid_remove(pi);
            p = Part{};
            free_parts_.push_back(pi);
        }
        s.parts.clear();
    }
    c.solo_part = NO_PART;
}

void PhysicsSpace::rebuild_parts(uint32_t index) {
    Collider& c = colliders_[index];
    remove_parts(c);
    const Transform2D basis = basis_only(c.xform);
    c.shape_edits = Shape2D::edit_count();
    for (size_t si = 0; si < c.shapes.size(); ++si) {
        ShapeSlot& s = c.shapes[si];
        s.version = s.shape ? s.shape->version() : 0;
        if (s.disabled || !s.shape) continue;
        for (const ConvexPart& cp : s.shape->make_parts(basis * s.xform)) {
            uint32_t pi;
            if (!free_parts_.empty()) {
                pi = free_parts_.back();
                free_parts_.pop_back();
            } else {
                pi = uint32_t(parts_.size());
                parts_.emplace_back();
            }
            Part& p = parts_[pi];
            p.collider = index;
            p.shape = int(si);
            p.local = cp;
            p.origin = c.xform.origin;
            p.layer = c.layer;
            p.kind = c.kind;
            p.has_exceptions = !c.exceptions.empty();
            p.used = true;
            Rect2 tight{cp.bounds().position + c.xform.origin, cp.bounds().size};
            p.box = tight;
            if ((c.kind == BodyKind::KINEMATIC || c.kind == BodyKind::RIGID) && tight.size.x <= GRID_CELL &&
                tight.size.y <= GRID_CELL) {
                grid_insert(pi);
            } else {
                p.proxy = tree_of(p).CreateProxy(to_aabb(tight, TREE_FAT), reinterpret_cast<void*>(uintptr_t(pi)));
            }
            s.parts.push_back(pi);
        }
    }
    uint32_t count = 0;
    for (const ShapeSlot& s : c.shapes) {
        count += uint32_t(s.parts.size());
        if (s.parts.size() == 1) c.solo_part = s.parts[0];
    }
    if (count != 1) c.solo_part = NO_PART;
    if (c.body) rebuild_fixtures(index);
}

void PhysicsSpace::update_proxies(Collider& c, bool settle) {
    for_each_part(c, [&](uint32_t pi) {
        Part& p = parts_[pi];
        p.box.position += c.xform.origin - p.origin;
        p.origin = c.xform.origin;
        const Rect2& tight = p.box;
        if (p.in_grid) {
            p.left_cell |= grid_coord(tight.position.x) != p.cell_x || grid_coord(tight.position.y) != p.cell_y;
            if (settle) settle_grid(pi);
        } else if (p.proxy >= 0 && !tree_of(p).GetFatAABB(p.proxy).Contains(to_aabb(tight))) {
            tree_of(p).MoveProxy(p.proxy, to_aabb(tight, TREE_FAT), b2Vec2(0, 0));
        }
    });
}

// Brings a grid part's entry up to date with its box. A part that left its cell on the way
// (even if it came back) is taken out and put at the end of its bucket, just as it would be
// had each step been settled at once: a bucket it only passed through ends as it was.
void PhysicsSpace::settle_grid(uint32_t pi) {
    Part& p = parts_[pi];
    if (p.left_cell) {
        p.left_cell = false;
        grid_remove(pi);
        grid_insert(pi);
        return;
    }
    GridBucket& b = grid_[p.bucket];
    GridEntry& e = b.entries()[p.cell_slot];
    e.box = p.box;
    e.centre = p.local.points[0] + p.origin;
    set_key_box(b.keys()[p.cell_slot].bounds, p.box);
}

uint32_t PhysicsSpace::grid_bucket(int64_t x, int64_t y) const {
    const int64_t wmask = (int64_t(1) << grid_width_bits_) - 1, hmask = (int64_t(1) << grid_height_bits_) - 1;
    return uint32_t((x & wmask) | ((y & hmask) << grid_width_bits_));
}

void PhysicsSpace::grid_insert(uint32_t pi) {
    Part& p = parts_[pi];
    p.in_grid = true;
    p.cell_x = grid_coord(p.box.position.x);
    p.cell_y = grid_coord(p.box.position.y);
    p.bucket = grid_bucket(p.cell_x, p.cell_y);
    GridBucket& b = grid_[p.bucket];
    p.cell_slot = uint32_t(b.size());
    GridKey k;
    set_key_box(k.bounds, p.box);
    k.part = pi;
    k.collider = p.collider;
    k.layer = p.layer;
    k.has_exceptions = p.has_exceptions ? 1 : 0;
    b.push(k, {p.box, p.local.points[0] + p.origin, p.local.radius, p.shape, p.local.count == 1});
    // A part keeps its size while it stays in the grid (moves only translate it).
    grid_reach_ = std::max({grid_reach_, p.box.size.x, p.box.size.y});
    if (++grid_parts_ > GRID_LOAD * grid_.size()) grid_grow();
}

void PhysicsSpace::grid_remove(uint32_t pi) {
    Part& p = parts_[pi];
    GridBucket& b = grid_[p.bucket];
    b.remove_swap(p.cell_slot);
    if (p.cell_slot < b.size()) parts_[b.keys()[p.cell_slot].part].cell_slot = p.cell_slot;
    p.in_grid = false;
    --grid_parts_;
}

void PhysicsSpace::grid_sync(uint32_t pi) {
    const Part& p = parts_[pi];
    if (!p.in_grid) return;
    GridBucket& b = grid_[p.bucket];
    GridEntry& e = b.entries()[p.cell_slot];
    e.box = p.box;
    e.centre = p.local.points[0] + p.origin;
    GridKey& k = b.keys()[p.cell_slot];
    set_key_box(k.bounds, p.box);
    k.layer = p.layer;
    k.has_exceptions = p.has_exceptions ? 1 : 0;
}

void PhysicsSpace::grid_grow() {
    std::vector<GridBucket> old;
    old.swap(grid_);
    if (grid_width_bits_ <= grid_height_bits_) {
        ++grid_width_bits_;
    } else {
        ++grid_height_bits_;
    }
    grid_.resize(size_t(1) << (grid_width_bits_ + grid_height_bits_));
    bucket_marks_.assign(grid_.size(), 0);
    bucket_stamp_ = 0;
    for (const GridBucket& from : old) {
        for (size_t i = 0; i < from.size(); ++i) {
            Part& p = parts_[from.keys()[i].part];
            p.bucket = grid_bucket(p.cell_x, p.cell_y);
            GridBucket& to = grid_[p.bucket];
            p.cell_slot = uint32_t(to.size());
            to.push(from.keys()[i], from.entries()[i]);
        }
    }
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

void PhysicsSpace::sync_versions(uint32_t index) {
    Collider& c = colliders_[index];
    const uint64_t edits = Shape2D::edit_count();
    if (c.shape_edits == edits) return;
    for (const ShapeSlot& s : c.shapes) {
        if (s.shape && s.shape->version() != s.version) {
            rebuild_parts(index);
            return;
        }
    }
    c.shape_edits = edits;
}

// ---------------------------------------------------------------- areas

void PhysicsSpace::set_monitoring(ColliderId area, bool on) {
    if (defer([this, area, on] { set_monitoring(area, on); })) return;
    if (Collider* c = get(area)) c->monitoring = on;
}

bool PhysicsSpace::is_monitoring(ColliderId area) const {
    const Collider* c = get(area);
    return c && c->monitoring;
}

void PhysicsSpace::set_monitorable(ColliderId area, bool on) {
    if (defer([this, area, on] { set_monitorable(area, on); })) return;
    if (Collider* c = get(area)) c->monitorable = on;
}

bool PhysicsSpace::is_monitorable(ColliderId area) const {
    const Collider* c = get(area);
    return c && c->monitorable;
}

void PhysicsSpace::set_area_callback(ColliderId area, std::function<void(const AreaEvent&)> callback) {
    if (Collider* c = get(area)) c->callback = std::move(callback);
}

std::vector<Overlap> PhysicsSpace::get_overlaps(ColliderId area) const {
    std::vector<Overlap> out;
    const Collider* c = get(area);
    if (!c) return out;
    for (const OverlapEntry& e : c->overlaps) out.push_back({e.id, e.owner, e.is_area});
    return out;
}

bool PhysicsSpace::overlaps(ColliderId area, ColliderId other) const {
    const Collider* c = get(area);
    if (!c) return false;
    return std::any_of(c->overlaps.begin(), c->overlaps.end(), [&](const OverlapEntry& e) { return e.id == other; });
}

void PhysicsSpace::update_areas() {
    // Considers one part near the area's part `part`; `found_` collects what overlaps.
    auto consider = [this](uint32_t area, uint32_t mask, const Part& part, uint32_t pi) {
        const Part& other = parts_[pi];
        if (other.collider == area || !(mask & other.layer)) return;
        Collider& o = colliders_[other.collider];
        if (o.found == stamp_) return;
        if (o.kind == BodyKind::AREA && !o.monitorable) return;
        narrow::Separation s = narrow::separation(part.local, part.origin, other.local, other.origin);
        if (s.distance >= 0) return;
        o.found = stamp_;
        found_.push_back(other.collider);
    };
    struct Query {
        const b2DynamicTree* tree;
        const decltype(consider)* take;
        uint32_t area;
        uint32_t mask;
        const Part* part;
        bool QueryCallback(int32 proxy) {
            (*take)(area, mask, *part, uint32_t(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))));
            return true;
        }
    };
    std::vector<uint32_t>& found = found_;
    for (uint32_t ai = 0; ai < colliders_.size(); ++ai) {
        Collider& a = colliders_[ai];
        if (a.serial == 0 || a.kind != BodyKind::AREA) continue;
        ++stamp_;
        found.clear();
        if (a.monitoring) {
            for (const ShapeSlot& s : a.shapes) {
                for (uint32_t pi : s.parts) {
                    const Part& p = parts_[pi];
                    Rect2 b = p.local.bounds();
                    const Rect2 box{b.position + a.xform.origin, b.size};
                    Query q{tree_.get(), &consider, ai, a.mask, &p};
                    tree_->Query(&q, to_aabb(box));
                    q.tree = area_tree_.get();
                    area_tree_->Query(&q, to_aabb(box));
                    grid_visit(box, [&](uint32_t part) { consider(ai, a.mask, p, part); });
                }
            }
        }
        // Exits first, then enters, each in the order the entries were made.
        const ColliderId self = id_of(ai);
        size_t keep = 0;
        for (size_t i = 0; i < a.overlaps.size(); ++i) {
            OverlapEntry e = a.overlaps[i];
            Collider* o = get(e.id);
            if (o && o->found == stamp_) {
                o->kept = stamp_;
                a.overlaps[keep++] = e;
            } else {
                events_.push_back({self, e.id, e.owner, e.is_area, false});
            }
        }
        a.overlaps.resize(keep);
        for (uint32_t oi : found) {
            Collider& o = colliders_[oi];
            if (o.kept == stamp_) continue;
            OverlapEntry e{id_of(oi), o.owner, o.kind == BodyKind::AREA};
            colliders_[ai].overlaps.push_back(e);
            events_.push_back({self, e.id, e.owner, e.is_area, true});
        }
    }
}

// ---------------------------------------------------------------- kinematic motion

namespace {

template <class Cand, class P>
Cand make_candidate(const Rect2& box, uint32_t pi, const P& p) {
    Cand c;
    c.box = box;
    c.box_end = box.end();
    c.part = pi;
    c.collider = p.collider;
    c.shape = p.shape;
    if (p.local.count == 1) {
        c.circle = true;
        c.radius = p.local.radius;
        c.centre = p.local.points[0] + p.origin;
    }
    return c;
}

}  // namespace

void PhysicsSpace::scratch_room(size_t more) {
    if (scratch_.size() < scratch_count_ + more) scratch_.resize(std::max(scratch_count_ + more, scratch_.size() * 2));
}

void PhysicsSpace::gather(uint32_t index, Vector2 origin, real reach, Vector2 motion) {
    scratch_count_ = 0;
    const Collider& c = colliders_[index];
    const bool self_exceptions = !c.exceptions.empty();
    const uint32_t mask = c.mask;
    auto excluded = [&](uint32_t other, bool other_exceptions) {
        return (self_exceptions || other_exceptions) && excepted(c, index, colliders_[other], other);
    };
    struct Query {
        PhysicsSpace* space;
        uint32_t self;
        uint32_t mask;
        const decltype(excluded)* skip;
        bool QueryCallback(int32 proxy) {
            const uint32_t pi = uint32_t(reinterpret_cast<uintptr_t>(space->tree_->GetUserData(proxy)));
            const Part& p = space->parts_[pi];
            if (p.collider == self || !(mask & p.layer)) return true;
            if (!(*skip)(p.collider, p.has_exceptions)) {
                space->scratch_room(1);
                space->scratch_[space->scratch_count_++] = make_candidate<Candidate>(p.box, pi, p);
            }
            return true;
        }
    };
    for_each_part(c, [&](uint32_t pi) {
        Rect2 b = parts_[pi].local.bounds();
        Rect2 box{b.position + origin, b.size};
        box = box.merge({box.position + motion, box.size}).grow(reach);
        Query q{this, index, mask, &excluded};
        tree_->Query(&q, to_aabb(box));
        const KeyQuery query(box);
        grid_visit_lists(box, [&](const GridBucket& list) {
            // Whether a neighbour is near is close to a coin toss in a crowd: every key's index
            // is written and kept or overwritten by the next, which costs less than a guessed
            // branch per key. The keys' boxes are rounded outwards, so the exact boxes of the
            // few kept decide after. Grid parts are never areas.
            const size_t n = list.size();
            if (picks_.size() < n) picks_.resize(n);
            uint32_t* picked = picks_.data();
            const GridKey* keys = list.keys();
            const GridEntry* entries = list.entries();
            size_t kept = 0;
            for (size_t i = 0; i < n; ++i) {
                const GridKey& k = keys[i];
                const int keep = int(key_touches(k.bounds, query)) & int(k.collider != index) & int((mask & k.layer) != 0);
                picked[kept] = uint32_t(i);
                kept += size_t(keep);
            }
            scratch_room(kept);
            for (size_t j = 0; j < kept; ++j) {
                const GridKey& k = keys[picked[j]];
                const GridEntry& e = entries[picked[j]];
                if (!boxes_touch(e.box, box)) continue;
                if ((int(self_exceptions) | int(k.has_exceptions)) != 0 && excluded(k.collider, k.has_exceptions != 0)) continue;
                scratch_[scratch_count_++] = {e.box, e.box.end(), k.part, e.circle, e.radius, e.centre, k.collider, e.shape};
            }
        });
    });
    // A part overlapping several of our parts' boxes comes once. (Whether there are several
    // is read off the collider itself: its shape list lies in lines of its own.)
    if (c.solo_part == NO_PART) {
        auto first = scratch_.begin(), last = scratch_.begin() + std::ptrdiff_t(scratch_count_);
        std::sort(first, last, [](const Candidate& x, const Candidate& y) { return x.part < y.part; });
        last = std::unique(first, last, [](const Candidate& x, const Candidate& y) { return x.part == y.part; });
        scratch_count_ = size_t(last - first);
    }
    if (c.solo_part != NO_PART && parts_[c.solo_part].local.count == 1) {
        const real r = parts_[c.solo_part].local.radius;
        for (size_t i = 0; i < scratch_count_; ++i) {
            Candidate& cand = scratch_[i];
            const real touch = r + cand.radius;
            const real near = r + cand.radius + SAFE_MARGIN + narrow::CAST_TOLERANCE;
            cand.touch2 = touch * touch * (1 + CLEAR);
            cand.near2 = near * near * (1 + CLEAR);
        }
    }
}

bool PhysicsSpace::move_internal(uint32_t index, Vector2 motion, KinematicCollision* out, bool test_only, bool settle) {
    Collider& c = colliders_[index];
    const Vector2 start = c.xform.origin;
    Vector2 pos = start;

    const std::span<const Candidate> candidates(scratch_.data(), scratch_count_);
    // The candidates' touch2 and near2 hold for the mover's only part.
    const bool solo = c.solo_part != NO_PART;
    // Push out of anything we already overlap (something moved into us, or we were placed
    // inside it) before sweeping.
    for (int iter = 0; iter < 4; ++iter) {
        bool pushed = false;
        for_each_part(c, [&](uint32_t mi) {
            const ConvexPart& mine = parts_[mi].local;
            const Rect2 own = mine.bounds();
            const Rect2 here{own.position + pos, own.size};
            const Vector2 here_end = here.end();
            const bool mine_circle = mine.count == 1;
            for (const Candidate& cand : candidates) {
                narrow::Separation sep;
                if ((int(cand.circle) & int(mine_circle)) != 0) {
                    // `pos` moves with each push within this pass.
                    const Vector2 centre = mine.points[0] + pos;
                    // Clearly apart (far beyond rounding): no overlap, and no square root. Both
                    // tests are worked out in full and joined, leaving one branch to guess.
                    real touch2 = cand.touch2;
                    if (!solo) {
                        const real reach = mine.radius + cand.radius;
                        touch2 = reach * reach * (1 + CLEAR);
                    }
                    const bool apart = (centre - cand.centre).length_squared() > touch2;
                    if ((int(apart) | int(!boxes_touch(here, here_end, cand.box, cand.box_end))) != 0) continue;
                    sep = narrow::separation_circles(centre, mine.radius, cand.centre, cand.radius);
                } else {
                    if (!boxes_touch(here, cand.box)) continue;
                    const Part& o = parts_[cand.part];
                    sep = narrow::separation(mine, pos, o.local, o.origin);
                }
                if (sep.distance < 0) {
                    pos += sep.normal * (SAFE_MARGIN - sep.distance);
                    pushed = true;
                }
            }
        });
        if (!pushed) break;
    }

    real best = 2;
    narrow::CastHit hit;
    const Candidate* hit_cand = nullptr;
    uint32_t own_part = 0;
    for_each_part(c, [&](uint32_t mi) {
        const ConvexPart& mine = parts_[mi].local;
        const Rect2 own = mine.bounds();
        const Rect2 here{own.position + pos, own.size};
        const Rect2 swept = here.merge({here.position + motion, here.size}).grow(SAFE_MARGIN + 0.01);
        const Vector2 swept_end = swept.end();
        const bool mine_circle = mine.count == 1;
        const Vector2 centre = mine.points[0] + pos;
        narrow::CastHit h;  // the casts write it only when they hit
        for (const Candidate& cand : candidates) {
            if ((int(cand.circle) & int(mine_circle)) != 0) {
                // Moving apart from a circle clearly beyond the margin never hits it.
                const Vector2 gap = centre - cand.centre;
                real near2 = cand.near2;
                if (!solo) {
                    const real reach = mine.radius + cand.radius + SAFE_MARGIN + narrow::CAST_TOLERANCE;
                    near2 = reach * reach * (1 + CLEAR);
                }
                const int leaving = int(gap.dot(motion) >= 0) & int(gap.length_squared() > near2);
                if ((leaving | int(!boxes_touch(swept, swept_end, cand.box, cand.box_end))) != 0) continue;
                if (!narrow::cast_circles(centre, mine.radius, motion, cand.centre, cand.radius, SAFE_MARGIN, h)) continue;
            } else {
                if (!boxes_touch(swept, cand.box)) continue;
                const Part& o = parts_[cand.part];
                if (!narrow::cast(mine, pos, motion, o.local, o.origin, SAFE_MARGIN, h)) continue;
            }
            // Of simultaneous contacts the most head-on one decides the slide.
            bool better = h.fraction < best - 1e-9 ||
                          (h.fraction <= best + 1e-9 && h.normal.dot(motion) < hit.normal.dot(motion));
            if (better) {
                best = std::min(h.fraction, best);
                hit = h;
                hit_cand = &cand;
                own_part = mi;
                __builtin_prefetch(&colliders_[cand.collider]);  // what the contact reports of it
            }
        }
    });
    const bool collided = best <= 1;
    const real t = collided ? std::clamp(best, 0.0, 1.0) : 1.0;
    const Vector2 end = pos + motion * t;
    if (!test_only) {
        c.xform.origin = end;
        update_proxies(c, settle);
        if (c.body) c.body->SetTransform(to_metres(end), c.body->GetAngle());
    }
    if (collided && out) {
        const Collider& oc = colliders_[hit_cand->collider];
        out->position = hit.point;
        out->normal = hit.normal;
        out->travel = end - start;
        out->remainder = motion * (1 - t);
        out->collider_velocity = oc.body && oc.kind == BodyKind::RIGID ? to_pixels(oc.body->GetLinearVelocity()) : oc.velocity;
        out->collider = id_of(hit_cand->collider);
        out->collider_owner = oc.owner;
        out->collider_shape = hit_cand->shape;
        out->local_shape = parts_[own_part].shape;
    }
    return collided;
}

bool PhysicsSpace::move_and_collide(ColliderId id, Vector2 motion, KinematicCollision* out, bool test_only) {
    Collider* c = get(id);
    if (!c || c->kind == BodyKind::AREA) return false;
    sync_versions(id.index);
    gather(id.index, c->xform.origin, SAFE_MARGIN + 1, motion);
    return move_internal(id.index, motion, out, test_only);
}

Vector2 PhysicsSpace::move_and_slide(ColliderId id, Vector2 velocity, real delta, std::vector<KinematicCollision>* slides,
                                     int max_slides) {
    Collider* c = get(id);
    if (!c || c->kind == BodyKind::AREA) return velocity;
    sync_versions(id.index);
    const Vector2 start = c->xform.origin;
    Vector2 motion = velocity * delta;
    // Slides never take the body further from the start than the first motion, so one
    // gathering serves every slide of the call.
    gather(id.index, start, SAFE_MARGIN + 1 + motion.length(), {});
    // Nothing searches the grid while the body slides, so its grid entries are settled once,
    // after the last slide.
    KinematicCollision col;  // filled in whole by each move that collides
    for (int i = 0; i < max_slides; ++i) {
        if (!move_internal(id.index, motion, &col, false, false)) break;
        if (slides) slides->push_back(col);
        const Vector2 n = col.normal;
        motion = col.remainder.slide(n);
        velocity = velocity.slide(n);
        if (motion.length_squared() < 1e-8 || velocity == Vector2()) break;
    }
    Collider& cc = colliders_[id.index];
    for_each_part(cc, [&](uint32_t pi) {
        if (parts_[pi].in_grid) settle_grid(pi);
    });
    cc.velocity = delta > 0 ? (cc.xform.origin - start) / delta : Vector2();
    return velocity;
}

bool PhysicsSpace::test_move(ColliderId id, const Transform2D& from, Vector2 motion, KinematicCollision* out) {
    Collider* c = get(id);
    if (!c || c->kind == BodyKind::AREA) return false;
    sync_versions(id.index);
    const Vector2 saved = c->xform.origin;
    c->xform.origin = from.origin;
    gather(id.index, from.origin, SAFE_MARGIN + 1, motion);
    bool hit = move_internal(id.index, motion, out, true);
    colliders_[id.index].xform.origin = saved;
    return hit;
}

// ---------------------------------------------------------------- queries

namespace {

bool passes(const QueryFilter& f, ColliderId id, BodyKind kind, uint32_t layer) {
    if (!(f.mask & layer)) return false;
    if (kind == BodyKind::AREA ? !f.areas : !f.bodies) return false;
    return std::find(f.exclude.begin(), f.exclude.end(), id) == f.exclude.end();
}

}  // namespace

bool PhysicsSpace::intersect_ray(Vector2 from, Vector2 to, const QueryFilter& filter, RayResult& out) const {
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
            if (!narrow::ray(from, to, p.local, o.xform.origin, t, n) || t >= best) return 2;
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
        cast.tree = area_tree_.get();
        in.maxFraction = cast.best > 1 ? 1.0f : std::min(1.0f, float(cast.best) + 1e-4f);
        area_tree_->RayCast(&cast, in);
    }

    // Grid parts: walk the cells the ray crosses. A part reaches one cell beyond the cell of
    // its corner; one more cell on each side covers rounding at cell borders.
    if (grid_parts_ > 0 && filter.bodies) {
        if (++bucket_stamp_ == 0) {
            std::fill(bucket_marks_.begin(), bucket_marks_.end(), 0);
            bucket_stamp_ = 1;
        }
        const Vector2 d = to - from;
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
        real tx = sx == 0 ? FAR : ((real(cx + (sx > 0 ? 1 : 0)) * GRID_CELL) - from.x) / d.x;
        real ty = sy == 0 ? FAR : ((real(cy + (sy > 0 ? 1 : 0)) * GRID_CELL) - from.y) / d.y;
        const real dx = sx == 0 ? FAR : GRID_CELL / std::abs(d.x), dy = sy == 0 ? FAR : GRID_CELL / std::abs(d.y);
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
        visit_cell(ex, ey);
    }
    if (cast.best > 1) return false;
    out = cast.result;
    return true;
}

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
            if (std::any_of(out.begin(), out.end(), [&](const PointResult& r) { return r.collider == id; })) return true;
            if (!narrow::contains_point(part.local, o.xform.origin, p)) return true;
            out.push_back({id, o.owner, part.shape});
            full = int(out.size()) >= max;
            return !full;
        }
        const b2DynamicTree* tree = nullptr;
        bool QueryCallback(int32 proxy) { return test(uint32_t(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy)))); }
    };
    Query q{this, &filter, p, max_results, {}};
    b2AABB box;
    box.lowerBound.Set(float(p.x) - 0.01f, float(p.y) - 0.01f);
    box.upperBound.Set(float(p.x) + 0.01f, float(p.y) + 0.01f);
    if (filter.bodies) {
        q.tree = tree_.get();
        tree_->Query(&q, box);
    }
    if (!q.full && filter.areas) {
        q.tree = area_tree_.get();
        area_tree_->Query(&q, box);
    }
    if (!q.full && filter.bodies) {
        grid_visit(Rect2(p.x - 0.01, p.y - 0.01, 0.02, 0.02), [&](uint32_t part) {
            if (!q.full) q.test(part);
        });
    }
    return q.out;
}

// ---------------------------------------------------------------- rigid bodies

void PhysicsSpace::ensure_world() {
    if (world_) return;
    world_ = std::make_unique<b2World>(to_metres(gravity_));
    world_->SetContactFilter(filter_.get());
    b2BodyDef def;
    def.userData.pointer = 0;
    ground_ = world_->CreateBody(&def);
    for (uint32_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = colliders_[i];
        if (c.serial != 0 && !c.body && (c.kind == BodyKind::STATIC || c.kind == BodyKind::KINEMATIC)) make_mirror(i);
    }
}

void PhysicsSpace::make_mirror(uint32_t index) {
    Collider& c = colliders_[index];
    if (c.body || !world_) return;
    b2BodyDef def;
    def.type = c.kind == BodyKind::RIGID ? b2_dynamicBody : (c.kind == BodyKind::KINEMATIC ? b2_kinematicBody : b2_staticBody);
    def.position = to_metres(c.xform.origin);
    def.angle = float(c.xform.get_rotation());
    def.linearDamping = float(c.linear_damp);
    def.angularDamping = float(c.angular_damp);
    def.gravityScale = float(c.gravity_scale);
    def.allowSleep = c.can_sleep;
    def.userData.pointer = uintptr_t(index) + 1;
    c.body = world_->CreateBody(&def);
    rebuild_fixtures(index);
}

void PhysicsSpace::drop_mirror(Collider& c) {
    if (!c.body) return;
    // Box2D frees the joints of a body with it; forget ours first.
    for (b2JointEdge* je = c.body->GetJointList(); je; je = je->next) {
        joints_.erase(std::remove_if(joints_.begin(), joints_.end(), [&](const JointRec& r) { return r.joint == je->joint; }),
                      joints_.end());
    }
    world_->DestroyBody(c.body);
    c.body = nullptr;
}

void PhysicsSpace::rebuild_fixtures(uint32_t index) {
    Collider& c = colliders_[index];
    b2Body* body = c.body;
    while (b2Fixture* f = body->GetFixtureList()) body->DestroyFixture(f);
    // Fixtures live in the body's own frame: only the scale of the body applies.
    Vector2 scale = c.xform.get_scale();
    Transform2D scaled{{scale.x, 0}, {0, scale.y}, {}};
    auto add = [&](const b2Shape& shape) {
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1.0f;
        fd.friction = float(c.friction);
        fd.restitution = float(c.bounce);
        body->CreateFixture(&fd);
    };
    for (const ShapeSlot& s : c.shapes) {
        if (s.disabled || !s.shape) continue;
        for (const ConvexPart& p : s.shape->make_parts(scaled * s.xform)) {
            const float r = float(p.radius / M);
            if (p.count == 1 || (p.count == 2 && p.radius > 0)) {
                for (int k = 0; k < p.count; ++k) {
                    b2CircleShape circle;
                    circle.m_p = to_metres(p.points[size_t(k)]);
                    circle.m_radius = r;
                    add(circle);
                }
            }
            if (p.count == 2 && p.radius == 0) {
                b2EdgeShape edge;
                edge.SetTwoSided(to_metres(p.points[0]), to_metres(p.points[1]));
                add(edge);
            } else if (p.count >= 2) {
                // Polygons, and the straight middle of a capsule.
                std::vector<b2Vec2> pts;
                if (p.count == 2) {
                    Vector2 n = Vector2(-(p.points[1] - p.points[0]).y, (p.points[1] - p.points[0]).x).normalized() * p.radius;
                    for (Vector2 v : {p.points[0] + n, p.points[1] + n, p.points[1] - n, p.points[0] - n}) pts.push_back(to_metres(v));
                } else {
                    for (int k = 0; k < p.count; ++k) pts.push_back(to_metres(p.points[size_t(k)]));
                }
                // Box2D refuses hulls whose points nearly coincide or line up; such a
                // sliver is left out of the rigid world (kinematic bodies still see it).
                bool usable = true;
                real area = 0;
                for (size_t k = 0; k < pts.size(); ++k) {
                    const b2Vec2& a = pts[k];
                    const b2Vec2& b = pts[(k + 1) % pts.size()];
                    area += real(a.x) * b.y - real(b.x) * a.y;
                    for (size_t j = k + 1; j < pts.size(); ++j) {
                        if (b2DistanceSquared(pts[k], pts[j]) < b2_linearSlop * b2_linearSlop) usable = false;
                    }
                }
                if (!usable || std::abs(area) * 0.5 < 4.0 * b2_linearSlop * b2_linearSlop) continue;
                b2PolygonShape poly;
                poly.Set(pts.data(), int32(pts.size()));
                add(poly);
            }
        }
    }
    if (c.kind == BodyKind::RIGID) apply_mass(c);
}

void PhysicsSpace::apply_mass(Collider& c) {
    if (!c.body) return;
    c.body->ResetMassData();
    b2MassData md;
    c.body->GetMassData(&md);
    if (md.mass <= 0) {
        md.mass = 1;
        md.I = 1;
        md.center.SetZero();
    }
    const float factor = float(c.mass) / md.mass;
    md.I = (md.I - md.mass * b2Dot(md.center, md.center)) * factor + float(c.mass) * b2Dot(md.center, md.center);
    md.mass = float(c.mass);
    c.body->SetMassData(&md);
}

void PhysicsSpace::set_gravity(Vector2 g) {
    gravity_ = g;
    if (world_) world_->SetGravity(to_metres(g));
}

void PhysicsSpace::set_mass(ColliderId id, real mass) {
    if (defer([this, id, mass] { set_mass(id, mass); })) return;
    Collider* c = get(id);
    if (!c) return;
    if (mass <= 0) {
        log::error("PhysicsSpace.set_mass: a mass must be above 0; kept " + std::to_string(c->mass));
        return;
    }
    c->mass = mass;
    apply_mass(*c);
}

real PhysicsSpace::get_mass(ColliderId id) const {
    const Collider* c = get(id);
    return c ? c->mass : 0;
}

void PhysicsSpace::set_linear_damp(ColliderId id, real damp) {
    if (Collider* c = get(id)) {
        c->linear_damp = damp;
        if (c->body) c->body->SetLinearDamping(float(damp));
    }
}

void PhysicsSpace::set_angular_damp(ColliderId id, real damp) {
    if (Collider* c = get(id)) {
        c->angular_damp = damp;
        if (c->body) c->body->SetAngularDamping(float(damp));
    }
}

void PhysicsSpace::set_gravity_scale(ColliderId id, real scale) {
    if (Collider* c = get(id)) {
        c->gravity_scale = scale;
        if (c->body) c->body->SetGravityScale(float(scale));
    }
}

void PhysicsSpace::set_friction(ColliderId id, real friction) {
    if (Collider* c = get(id)) {
        c->friction = friction;
        if (c->body) {
            for (b2Fixture* f = c->body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(float(friction));
        }
    }
}

void PhysicsSpace::set_bounce(ColliderId id, real bounce) {
    if (Collider* c = get(id)) {
        c->bounce = bounce;
        if (c->body) {
            for (b2Fixture* f = c->body->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(float(bounce));
        }
    }
}

void PhysicsSpace::set_linear_velocity(ColliderId id, Vector2 v) {
    if (defer([this, id, v] { set_linear_velocity(id, v); })) return;
    Collider* c = get(id);
    if (c && c->body && c->kind == BodyKind::RIGID) c->body->SetLinearVelocity(to_metres(v));
}

Vector2 PhysicsSpace::get_linear_velocity(ColliderId id) const {
    const Collider* c = get(id);
    if (!c) return {};
    if (c->body && c->kind == BodyKind::RIGID) return to_pixels(c->body->GetLinearVelocity());
    return c->velocity;
}

void PhysicsSpace::set_angular_velocity(ColliderId id, real w) {
    if (defer([this, id, w] { set_angular_velocity(id, w); })) return;
    Collider* c = get(id);
    if (c && c->body && c->kind == BodyKind::RIGID) c->body->SetAngularVelocity(float(w));
}

real PhysicsSpace::get_angular_velocity(ColliderId id) const {
    const Collider* c = get(id);
    return c && c->body ? real(c->body->GetAngularVelocity()) : 0;
}

void PhysicsSpace::apply_central_impulse(ColliderId id, Vector2 impulse) {
    if (defer([this, id, impulse] { apply_central_impulse(id, impulse); })) return;
    Collider* c = get(id);
    if (c && c->body && c->kind == BodyKind::RIGID) c->body->ApplyLinearImpulseToCenter(to_metres(impulse), true);
}

void PhysicsSpace::apply_impulse(ColliderId id, Vector2 offset, Vector2 impulse) {
    if (defer([this, id, offset, impulse] { apply_impulse(id, offset, impulse); })) return;
    Collider* c = get(id);
    if (c && c->body && c->kind == BodyKind::RIGID) {
        c->body->ApplyLinearImpulse(to_metres(impulse), c->body->GetWorldCenter() + to_metres(offset), true);
    }
}

void PhysicsSpace::set_can_sleep(ColliderId id, bool on) {
    if (Collider* c = get(id)) {
        c->can_sleep = on;
        if (c->body) c->body->SetSleepingAllowed(on);
    }
}

bool PhysicsSpace::is_sleeping(ColliderId id) const {
    const Collider* c = get(id);
    return c && c->body && c->kind == BodyKind::RIGID && !c->body->IsAwake();
}

void PhysicsSpace::set_sleeping(ColliderId id, bool sleeping) {
    Collider* c = get(id);
    if (c && c->body && c->kind == BodyKind::RIGID) c->body->SetAwake(!sleeping);
}

JointId PhysicsSpace::create_pin_joint(ColliderId a, ColliderId b, Vector2 anchor) {
    Collider* ca = get(a);
    Collider* cb = b ? get(b) : nullptr;
    if (!ca || (b && !cb)) {
        log::error("PhysicsSpace.create_pin_joint: a pinned body is missing");
        return {};
    }
    if (ca->kind == BodyKind::AREA || (cb && cb->kind == BodyKind::AREA)) {
        log::error("PhysicsSpace.create_pin_joint: areas cannot be pinned");
        return {};
    }
    ensure_world();
    make_mirror(a.index);
    if (cb) make_mirror(b.index);
    b2RevoluteJointDef def;
    def.Initialize(colliders_[a.index].body, cb ? colliders_[b.index].body : ground_, to_metres(anchor));
    def.collideConnected = false;
    JointRec rec;
    rec.id = next_joint_++;
    rec.joint = world_->CreateJoint(&def);
    rec.a = a;
    rec.b = b;
    joints_.push_back(rec);
    return {rec.id};
}

void PhysicsSpace::destroy_joint(JointId joint) {
    if (defer([this, joint] { destroy_joint(joint); })) return;
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](const JointRec& r) { return r.id == joint.value; });
    if (it == joints_.end()) return;
    world_->DestroyJoint(it->joint);
    joints_.erase(it);
}

bool PhysicsSpace::is_joint_valid(JointId joint) const {
    return std::any_of(joints_.begin(), joints_.end(), [&](const JointRec& r) { return r.id == joint.value; });
}

// ---------------------------------------------------------------- the tick

void PhysicsSpace::step(real delta) {
    ++lock_depth_;
    // Shapes edited in place since the last look rebuild the parts of the bodies using them.
    const uint64_t edits = Shape2D::edit_count();
    if (edits != shape_edits_seen_ || shapes_dirty_) {
        for (uint32_t i = 0; i < colliders_.size(); ++i) {
            if (colliders_[i].serial != 0) sync_versions(i);
        }
        shape_edits_seen_ = edits;
        shapes_dirty_ = false;
    }
    if (world_ && rigid_count_ > 0 && delta > 0) {
        world_->Step(float(delta), 8, 3);
        for (uint32_t i = 0; i < colliders_.size(); ++i) {
            Collider& c = colliders_[i];
            if (c.serial == 0 || c.kind != BodyKind::RIGID || !c.body || !c.body->IsAwake()) continue;
            Vector2 scale = c.xform.get_scale();
            Transform2D next = Transform2D::make(c.body->GetAngle(), to_pixels(c.body->GetPosition()), scale);
            bool turned = next.x != c.xform.x || next.y != c.xform.y;
            c.xform = next;
            if (turned) {
                // Only our parts turn: the Box2D fixtures already follow their body.
                remove_parts(c);
                b2Body* body = c.body;
                c.body = nullptr;
                rebuild_parts(i);
                colliders_[i].body = body;
            } else {
                update_proxies(c);
            }
        }
    }
    update_areas();
    unlock();
}

void PhysicsSpace::flush_signals() {
    ++lock_depth_;
    // The list being flushed keeps its memory for the next tick (a flush run from a callback
    // takes a fresh one).
    std::vector<AreaEvent> events = std::move(flushing_);
    events.clear();
    events.swap(events_);
    for (const AreaEvent& e : events) {
        Collider* a = get(e.area);
        if (a && a->callback) {
            auto cb = a->callback;  // the callback may replace itself
            cb(e);
        }
    }
    flushing_ = std::move(events);
    unlock();
}

}  // namespace engine::physics
