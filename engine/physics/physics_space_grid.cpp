// PhysicsSpace: where parts live in the broad phase (the Box2D trees, or the grid of small
// moving parts) and keeping them there as their bodies move.
#include "engine/physics/physics_space.hpp"

#include "engine/physics/physics_space_internal.hpp"

namespace engine {

void PhysicsSpace::update_proxies(Collider& c, bool settle) {
    // A body with no parts (its shapes switched off) changes nothing a search finds by
    // moving, nor does a body part on no layer, until the broad phase holding it changes
    // shape: the order of the other parts in it may change then.
    c.settled = false;
    for_each_part(c, [&](uint32_t pi) {
        Part& p = parts_[pi];
        if (p.kind != BodyKind::AREA && p.layer != 0) note_body_edit();
        const bool moved = p.origin != c.xform.origin;
        const Rect2 was = p.box;
        const Vector2 step = c.xform.origin - p.origin;
        p.box.position += step;
        p.origin = c.xform.origin;
        if (moved) note_change(was.merge(p.box), p.layer);  // where it was and where it is
        const Rect2& tight = p.box;
        if (p.in_grid) {
            p.left_cell |= grid_coord(tight.position.x) != p.cell_x || grid_coord(tight.position.y) != p.cell_y;
            if (settle) settle_grid(pi);
        } else if (p.proxy >= 0 && !tree_of(p).GetFatAABB(p.proxy).Contains(to_aabb(tight))) {
            if (p.kind != BodyKind::AREA) note_body_edit();
            // Its box reaches ahead along the move, so that a steady mover stays in it longer.
            tree_of(p).MoveProxy(p.proxy, to_aabb(tight, TREE_FAT), b2Vec2(float(step.x), float(step.y)));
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
        grid_remove(pi);  // notes a body's edit (the grid holds bodies alone)
        grid_insert(pi);
        return;
    }
    if (p.layer != 0) note_body_edit();
    GridBucket& b = grid_[p.bucket];
    VESSA_ASSERT(p.cell_slot < b.size() && b.keys()[p.cell_slot].part == pi, "grid entry out of step with its part");
    GridEntry& e = b.entries()[p.cell_slot];
    e.box = p.box;
    e.centre = p.local.points[0] + p.origin;
    set_key_box(b.keys()[p.cell_slot].bounds, p.box);
}

void PhysicsSpace::grid_insert(uint32_t pi) {
    note_body_edit();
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
    count_grid_layers(p.layer, true);
    // A part keeps its size while it stays in the grid (moves only translate it).
    grid_reach_ = std::max({grid_reach_, p.box.size.x, p.box.size.y});
    if (++grid_parts_ > GRID_LOAD * grid_.size()) grid_grow();
}

void PhysicsSpace::grid_remove(uint32_t pi) {
    note_body_edit();
    Part& p = parts_[pi];
    GridBucket& b = grid_[p.bucket];
    VESSA_ASSERT(p.in_grid && p.cell_slot < b.size() && b.keys()[p.cell_slot].part == pi,
                 "grid entry out of step with its part");
    b.remove_swap(p.cell_slot);
    if (p.cell_slot < b.size()) parts_[b.keys()[p.cell_slot].part].cell_slot = p.cell_slot;
    p.in_grid = false;
    count_grid_layers(p.layer, false);
    --grid_parts_;
}

void PhysicsSpace::grid_sync(uint32_t pi) {
    const Part& p = parts_[pi];
    if (!p.in_grid) return;
    note_body_edit();
    GridBucket& b = grid_[p.bucket];
    VESSA_ASSERT(p.cell_slot < b.size() && b.keys()[p.cell_slot].part == pi, "grid entry out of step with its part");
    GridEntry& e = b.entries()[p.cell_slot];
    e.box = p.box;
    e.centre = p.local.points[0] + p.origin;
    GridKey& k = b.keys()[p.cell_slot];
    set_key_box(k.bounds, p.box);
    k.layer = p.layer;
    k.has_exceptions = p.has_exceptions ? 1 : 0;
}

void PhysicsSpace::count_grid_layers(uint32_t layer, bool in) {
    for (uint32_t bits = layer; bits; bits &= bits - 1) {
        const int bit = __builtin_ctz(bits);
        uint32_t& n = grid_layer_counts_[bit];
        VESSA_ASSERT(in || n > 0, "a grid part left a layer count it was not in");
        n = in ? n + 1 : n - 1;
        if (n == 0) grid_layers_ &= ~(1u << bit);
        else grid_layers_ |= 1u << bit;
    }
}

void PhysicsSpace::grid_grow() {
    note_body_edit();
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

}  // namespace engine
