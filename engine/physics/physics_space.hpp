#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/object_id.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/physics/convex_part.hpp"
#include "engine/physics/shape_2d.hpp"

class b2World;
class b2Body;
class b2Joint;
class b2DynamicTree;

namespace engine {

// A collision object inside a space. A stale id (its object destroyed) resolves to nothing:
// queries on it give empty values, and a call that names it logs the mistake and does
// nothing. An id this space never issued is a bug and stops debug builds.
struct ColliderId {
    uint32_t index = 0;
    uint32_t serial = 0;  // 0: no object
    constexpr explicit operator bool() const { return serial != 0; }
    constexpr bool operator==(const ColliderId&) const = default;
};

struct JointId {
    uint32_t value = 0;
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const JointId&) const = default;
};

enum class BodyKind : uint8_t { STATIC, KINEMATIC, RIGID, AREA };

// One contact of a kinematic move.
struct KinematicCollision {
    Vector2 position;           // contact point on the collider
    Vector2 normal;             // unit, pointing away from the collider
    Vector2 travel;             // how far the mover went in this move
    Vector2 remainder;          // the part of the motion that was blocked
    Vector2 collider_velocity;  // the collider's own velocity (px/s) at its last move
    ColliderId collider;
    ObjectID collider_owner;
    int collider_shape = 0;
    int local_shape = 0;
};

struct QueryFilter {
    std::vector<ColliderId> exclude;
    uint32_t mask = 0xffffffffu;
    bool bodies = true;
    bool areas = false;
};

struct RayResult {
    Vector2 position;
    Vector2 normal;  // zero when the ray starts inside the collider
    ColliderId collider;
    ObjectID collider_owner;
    int shape = 0;
};

struct PointResult {
    ColliderId collider;
    ObjectID collider_owner;
    int shape = 0;
};

struct AreaEvent {
    ColliderId area;
    ColliderId other;
    ObjectID other_owner;
    bool other_is_area = false;
    bool entered = false;  // false: exited
};

struct Overlap {
    ColliderId collider;
    ObjectID owner;
    bool is_area = false;
};

// The collision world of one scene tree: static, kinematic and rigid bodies, areas and
// joints, in world pixels and seconds.
//
// Kinematic motion (move_and_collide, move_and_slide) and area overlaps are computed here
// on Box2D's distance test, with small moving parts in a grid and the rest in a Box2D
// dynamic tree; rigid bodies and joints run in a Box2D world
// that mirrors the static and kinematic bodies while any rigid body exists.
//
// Each physics tick the main loop runs the physics callbacks (which move kinematic bodies),
// then `step(delta)`, then `flush_signals()`. Changes made while the space is locked (inside
// `step` and inside the area callbacks run by `flush_signals`) are queued and applied, in
// order, once the lock is released, so a callback can never change what the space is
// iterating. Motion and queries run at once even then.
//
// The definition is split by concern: physics_space.cpp (objects, ids and the lock),
// physics_space_shapes.cpp, _grid.cpp (the broad phase), _areas.cpp, _motion.cpp,
// _queries.cpp, _rigid.cpp and _step.cpp (the tick), sharing physics_space_internal.hpp.
class PhysicsSpace {
public:
    // Box2D is tuned for bodies of a few metres; the rigid world runs at this scale.
    static constexpr real PIXELS_PER_METRE = 32;
    // Kinematic bodies stop this far short of what they hit.
    static constexpr real SAFE_MARGIN = 0.08;

    PhysicsSpace();
    ~PhysicsSpace();
    PhysicsSpace(const PhysicsSpace&) = delete;
    PhysicsSpace& operator=(const PhysicsSpace&) = delete;

    // --- objects ---
    ColliderId create(BodyKind kind, ObjectID owner = {});
    void destroy(ColliderId id);
    bool is_valid(ColliderId id) const;
    BodyKind get_kind(ColliderId id) const;
    ObjectID get_owner(ColliderId id) const;

    // Setting a transform moves the object at once (overlaps follow at the next step) and
    // wakes a sleeping rigid body.
    void set_transform(ColliderId id, const Transform2D& xform);
    Transform2D get_transform(ColliderId id) const;

    void set_collision_layer(ColliderId id, uint32_t layer);
    uint32_t get_collision_layer(ColliderId id) const;
    void set_collision_mask(ColliderId id, uint32_t mask);
    uint32_t get_collision_mask(ColliderId id) const;
    void add_collision_exception(ColliderId id, ColliderId other);
    void remove_collision_exception(ColliderId id, ColliderId other);

    // --- shapes ---
    // Returns the shape's index within the object.
    int add_shape(ColliderId id, Shape2DPtr shape, const Transform2D& local = {}, bool disabled = false);
    void set_shape(ColliderId id, int index, Shape2DPtr shape);
    void set_shape_transform(ColliderId id, int index, const Transform2D& local);
    void set_shape_disabled(ColliderId id, int index, bool disabled);
    bool is_shape_disabled(ColliderId id, int index) const;
    void remove_shape(ColliderId id, int index);
    void clear_shapes(ColliderId id);
    int get_shape_count(ColliderId id) const;

    // --- areas ---
    // Switching monitoring off reports exits at the next step; switching it on reports what
    // is already inside as entering. The same holds for mask bits.
    void set_monitoring(ColliderId area, bool on);
    bool is_monitoring(ColliderId area) const;
    void set_monitorable(ColliderId area, bool on);
    bool is_monitorable(ColliderId area) const;
    // Called from flush_signals() for each enter and exit of this area, in the order found.
    void set_area_callback(ColliderId area, std::function<void(const AreaEvent&)> callback);
    // What the area overlaps, oldest entry first.
    std::vector<Overlap> get_overlaps(ColliderId area) const;
    bool overlaps(ColliderId area, ColliderId other) const;

    // --- kinematic motion ---
    // Moves until the first contact; returns true and fills `out` when something blocked it.
    bool move_and_collide(ColliderId id, Vector2 motion, KinematicCollision* out = nullptr, bool test_only = false);
    // Moves by velocity x delta, sliding along what it touches (at most `max_slides` times),
    // and returns the velocity left after the slides. Each contact is appended to `slides`.
    Vector2 move_and_slide(ColliderId id, Vector2 velocity, real delta,
                           std::vector<KinematicCollision>* slides = nullptr, int max_slides = 4);
    // Would this motion from `from` collide? The object does not move.
    bool test_move(ColliderId id, const Transform2D& from, Vector2 motion, KinematicCollision* out = nullptr);

    // --- queries ---
    bool intersect_ray(Vector2 from, Vector2 to, const QueryFilter& filter, RayResult& out) const;
    std::vector<PointResult> intersect_point(Vector2 p, const QueryFilter& filter, int max_results = 32) const;

    // --- rigid bodies ---
    void set_gravity(Vector2 g);
    Vector2 get_gravity() const { return gravity_; }
    void set_mass(ColliderId id, real mass);
    real get_mass(ColliderId id) const;
    void set_linear_damp(ColliderId id, real damp);
    void set_angular_damp(ColliderId id, real damp);
    void set_gravity_scale(ColliderId id, real scale);
    void set_friction(ColliderId id, real friction);
    void set_bounce(ColliderId id, real bounce);
    void set_linear_velocity(ColliderId id, Vector2 v);
    Vector2 get_linear_velocity(ColliderId id) const;
    void set_angular_velocity(ColliderId id, real w);
    real get_angular_velocity(ColliderId id) const;
    void apply_central_impulse(ColliderId id, Vector2 impulse);
    void apply_impulse(ColliderId id, Vector2 offset, Vector2 impulse);
    void set_can_sleep(ColliderId id, bool on);
    bool is_sleeping(ColliderId id) const;
    void set_sleeping(ColliderId id, bool sleeping);
    // A pin between two bodies at a world point; `b` empty pins `a` to the world.
    JointId create_pin_joint(ColliderId a, ColliderId b, Vector2 anchor);
    void destroy_joint(JointId joint);
    bool is_joint_valid(JointId joint) const;

    // --- the tick ---
    void step(real delta);
    void flush_signals();
    bool is_locked() const { return lock_depth_ > 0; }
    int collider_count() const { return alive_count_; }
    // Changes with every change of what a search of bodies can find (a body's parts, place,
    // layer, the broad phase holding them), and never takes the same value twice, in any
    // space: a ray cast again over bodies alone, between the same points, with the same
    // filter, while it stands still, finds what it found before.
    uint64_t body_edits() const { return body_edits_; }

private:
    struct Part;
    struct ShapeSlot;
    struct Collider;
    struct OverlapEntry;
    struct JointRec;
    struct GridKey;
    struct GridEntry;
    struct GridBucket;
    struct Candidate;
    class ContactFilter;

    // The inline helpers are defined in physics_space_internal.hpp, which the space's own
    // files share.
    inline Collider* get(ColliderId id);
    inline const Collider* get(ColliderId id) const;
    inline ColliderId id_of(uint32_t index) const;
    // What a public call resolves its id with: an id of a freed object is the caller's
    // mistake, logged (naming the call) and resolved to nothing.
    inline Collider* live(ColliderId id, const char* call);
    inline const Collider* live(ColliderId id, const char* call) const;
    static void log_gone(const char* call);
    // Keeps `fn` for the unlock while locked; false, making nothing, when not (a transform
    // set every tick must not pay for wrapping the call it will not keep).
    template <class Fn>
    bool defer(Fn&& fn) {
        if (lock_depth_ == 0) return false;
        deferred_.emplace_back(std::forward<Fn>(fn));
        return true;
    }
    void unlock();
    void rebuild_parts(uint32_t index);
    void remove_parts(Collider& c);
    // Moves the parts to the collider's origin; grid entries wait for settle_grid() unless
    // `settle`.
    void update_proxies(Collider& c, bool settle = true);
    void settle_grid(uint32_t part);
    void grid_insert(uint32_t part);
    void grid_remove(uint32_t part);
    void grid_sync(uint32_t part);
    void grid_grow();
    inline uint32_t grid_bucket(int64_t x, int64_t y) const;
    template <class Fn>
    void grid_visit_lists(const Rect2& box, Fn&& fn) const;
    template <class Fn>
    void grid_visit(const Rect2& box, Fn&& fn) const;
    void scratch_room(size_t more);
    void sync_versions(uint32_t index);
    bool excepted(const Collider& a, uint32_t ai, const Collider& b, uint32_t bi) const;
    void gather(uint32_t index, Vector2 origin, real reach, Vector2 motion);
    bool move_internal(uint32_t index, Vector2 motion, KinematicCollision* out, bool test_only, bool settle = true);
    void update_areas();
    void ensure_world();
    void make_mirror(uint32_t index);
    void drop_mirror(Collider& c);
    void rebuild_fixtures(uint32_t index);
    void apply_mass(Collider& c);

    std::vector<Collider> colliders_;
    std::vector<uint32_t> free_colliders_;
    std::vector<Part> parts_;
    std::vector<uint32_t> free_parts_;
    // Parts not in the grid: static bodies, areas and large moving bodies.
    std::unique_ptr<b2DynamicTree> tree_;
    // Areas apart, so that moving bodies, which never collide with areas, never walk them;
    // one tree for each collision layer value, in the order the values first came, so that
    // a search walks only the areas its mask can see (a crowd of carried objects is on a
    // layer that most areas do not look for).
    struct AreaTree {
        uint32_t layer = 0;
        std::unique_ptr<b2DynamicTree> tree;
    };
    std::vector<AreaTree> area_trees_;
    uint32_t area_tree_for(uint32_t layer);
    static inline bool wants_proxy(const Part& p);
    inline void note_body_edit();
    uint64_t body_edits_ = 0;
    inline b2DynamicTree& tree_of(const Part& p);
    // Small moving parts, by the cell of their top-left corner (see GRID_CELL). The buckets
    // wrap around: cell (x, y) shares its bucket with (x + width, y) and so on, and every
    // entry keeps its box so that searches skip far cells without touching the part.
    int grid_width_bits_ = 6;
    int grid_height_bits_ = 6;
    std::vector<GridBucket> grid_;
    uint32_t grid_parts_ = 0;
    // How many grid parts are on each layer bit, and the bits some part is on: a ray whose
    // mask meets none of them has nothing to find in the grid.
    uint32_t grid_layer_counts_[32] = {};
    uint32_t grid_layers_ = 0;
    void count_grid_layers(uint32_t layer, bool in);
    real grid_reach_ = 0;  // the largest width or height of any part put in the grid so far
    // Candidate parts of the current move: the first scratch_count_ entries (the vector only
    // grows, so that filling it never pays for constructing entries).
    std::vector<Candidate> scratch_;
    size_t scratch_count_ = 0;
    std::vector<uint32_t> picks_;                 // grid keys kept from one bucket
    mutable std::vector<uint32_t> bucket_marks_;  // buckets seen by the current ray
    mutable uint32_t bucket_stamp_ = 0;
    std::vector<uint32_t> found_;  // colliders seen by the current area
    // Where parts changed since the last area pass: for cells of CHANGE_CELL px, hashed into
    // a small table, the layers of the parts that came, went, moved or changed there (two
    // cells sharing a slot only cost a search). An area that did not change itself and sees
    // none of those layers where it lies finds what it found: it searches nothing. Changes
    // too wide to mark cell by cell mark their layers everywhere.
    // The layers bodies are on, found again after a body came, went or changed layer.
    uint32_t body_layers_ = 0;
    bool body_layers_known_ = false;
    static constexpr real CHANGE_CELL = 64;
    static constexpr size_t CHANGE_SLOTS = 4096;
    static constexpr int64_t CHANGE_MAX_CELLS = 64;
    std::vector<uint32_t> changed_layers_ = std::vector<uint32_t>(CHANGE_SLOTS, 0);
    uint32_t changed_everywhere_ = 0;
    // Calls `fn(slot)` for the table slot of each cell `box` covers; false, calling nothing,
    // when it covers too many (or is not finite).
    template <class Fn>
    static bool for_each_change_slot(const Rect2& box, Fn fn);
    inline void note_change(const Rect2& box, uint32_t layers);
    inline void note_part_change(const Part& p, uint32_t layers);
    bool changed_near(const Collider& area) const;
    std::vector<AreaEvent> events_;
    std::vector<AreaEvent> flushing_;
    std::vector<std::function<void()>> deferred_;
    int lock_depth_ = 0;
    int alive_count_ = 0;
    uint32_t next_serial_ = 1;
    uint32_t stamp_ = 0;
    // Shape2D::edit_count() when every body last matched its shapes; dirty: some body has a
    // slot whose version was never taken.
    uint64_t shape_edits_seen_ = UINT64_MAX;
    bool shapes_dirty_ = true;

    Vector2 gravity_{0, 98};
    std::unique_ptr<ContactFilter> filter_;
    std::unique_ptr<b2World> world_;
    b2Body* ground_ = nullptr;
    int rigid_count_ = 0;
    std::vector<JointRec> joints_;
    uint32_t next_joint_ = 1;
};

}  // namespace engine
