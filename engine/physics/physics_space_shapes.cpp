// PhysicsSpace: shape slots and the convex parts built from them, which the searches test.
#include "engine/physics/physics_space.hpp"

#include <box2d/b2_body.h>

#include "engine/core/log.hpp"
#include "engine/physics/physics_space_internal.hpp"

namespace engine {

// The returned index is usable at once, though the slot may have no parts yet while the space is
// locked. A dead collider or a missing shape gives -1 and adds nothing.
int PhysicsSpace::add_shape(ColliderId id, Shape2DPtr shape, const Transform2D& local, bool disabled) {
    Collider* c = live(id, "add_shape");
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
    // Held disabled until the activation below, so that a rebuild coming first makes no parts for
    // this slot.
    slot.disabled = true;
    c->shapes.push_back(std::move(slot));
    c->shape_edits = UINT64_MAX;  // the new slot's version is still to be taken
    shapes_dirty_ = true;
    // Holds the id and index rather than pointers: by the time it runs the collider may be gone or
    // its list shorter, and both are looked up again.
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
    // The deferred call enters this method again from the top, so the id and index are checked
    // against the state of that later moment.
    if (defer([this, id, index, shape] { set_shape(id, index, shape); })) return;
    Collider* c = live(id, "set_shape");
    if (!c || index < 0 || index >= int(c->shapes.size()) || !shape) return;
    c->shapes[size_t(index)].shape = std::move(shape);
    rebuild_parts(id.index);
}

void PhysicsSpace::set_shape_transform(ColliderId id, int index, const Transform2D& local) {
    if (defer([this, id, index, local] { set_shape_transform(id, index, local); })) return;
    Collider* c = live(id, "set_shape_transform");
    if (!c || index < 0 || index >= int(c->shapes.size())) return;
    c->shapes[size_t(index)].xform = local;
    rebuild_parts(id.index);
}

void PhysicsSpace::set_shape_disabled(ColliderId id, int index, bool disabled) {
    if (defer([this, id, index, disabled] { set_shape_disabled(id, index, disabled); })) return;
    Collider* c = live(id, "set_shape_disabled");
    if (!c || index < 0 || index >= int(c->shapes.size())) return;
    // An unchanged flag must not rebuild: that would note a body edit and make rays cast again for
    // nothing.
    if (c->shapes[size_t(index)].disabled == disabled) return;
    c->shapes[size_t(index)].disabled = disabled;
    rebuild_parts(id.index);
}

bool PhysicsSpace::is_shape_disabled(ColliderId id, int index) const {
    const Collider* c = live(id, "is_shape_disabled");
    // A slot that does not exist reads as disabled.
    if (!c || index < 0 || index >= int(c->shapes.size())) return true;
    return c->shapes[size_t(index)].disabled;
}

void PhysicsSpace::remove_shape(ColliderId id, int index) {
    if (defer([this, id, index] { remove_shape(id, index); })) return;
    Collider* c = live(id, "remove_shape");
    if (!c || index < 0 || index >= int(c->shapes.size())) return;
    remove_parts(*c);  // before the slot goes, or its parts would stay in the tree
    // Later slots move down by one: with slots 0, 1 and 2, removing 1 turns slot 2 into slot 1.
    // The rebuild writes the new numbers into the parts.
    c->shapes.erase(c->shapes.begin() + index);
    rebuild_parts(id.index);
}

void PhysicsSpace::clear_shapes(ColliderId id) {
    if (defer([this, id] { clear_shapes(id); })) return;
    Collider* c = live(id, "clear_shapes");
    if (!c) return;
    remove_parts(*c);
    c->shapes.clear();
    // With no slots left this makes no parts, but it still brings the fixtures of a Box2D body up
    // to date.
    rebuild_parts(id.index);
}

int PhysicsSpace::get_shape_count(ColliderId id) const {
    const Collider* c = live(id, "get_shape_count");
    return c ? int(c->shapes.size()) : 0;
}

// Takes the parts of every slot out of the tree or grid and puts their indices on the free list.
// The slots themselves stay, so a second call finds nothing to free.
void PhysicsSpace::remove_parts(Collider& c) {
    // Area changes are left out of the body edits, which is why a ray that tests areas never
    // reuses its last result.
    if (c.kind != BodyKind::AREA) note_body_edit();
    c.settled = false;
    for (ShapeSlot& s : c.shapes) {
        for (uint32_t pi : s.parts) {
            Part& p = parts_[pi];
            VESSA_ASSERT(p.used && &colliders_[p.collider] == &c, "a shape slot lists a part of another collider");
            note_part_change(p, p.layer);
            if (p.proxy >= 0) tree_of(p).DestroyProxy(p.proxy);
            if (p.in_grid) grid_remove(pi);
            // Only after the proxy and the grid entry are gone, as the reset wipes the fields that
            // tell where the part was listed.
            p = Part{};
            free_parts_.push_back(pi);
        }
        s.parts.clear();
    }
    c.solo_part = NO_PART;
}

// Makes all parts of the collider anew from its slots. Callers that change the slot list itself
// must call remove_parts first, since this can only free the parts of slots still listed.
void PhysicsSpace::rebuild_parts(uint32_t index) {
    Collider& c = colliders_[index];
    remove_parts(c);  // notes a body's edit
    // Parts hold the collider's rotation and scale but not its position, so a plain move keeps
    // them and only a turn needs new ones.
    const Transform2D basis = basis_only(c.xform);
    c.shape_edits = Shape2D::edit_count();
    for (size_t si = 0; si < c.shapes.size(); ++si) {
        ShapeSlot& s = c.shapes[si];
        // Taken for disabled slots too, or sync_versions would see a difference at each later
        // shape edit and rebuild without need.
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
            // Bounds at (-5, -5) on a collider at (100, 40) give a box at (95, 35) of the same
            // size.
            Rect2 tight{cp.bounds().position + c.xform.origin, cp.bounds().size};
            p.box = tight;
            note_part_change(p, p.layer);
            // Kinematic and rigid parts of up to one cell a side go to the grid, a side of exactly
            // GRID_CELL included; larger parts and the other kinds go to a tree.
            if ((c.kind == BodyKind::KINEMATIC || c.kind == BodyKind::RIGID) && tight.size.x <= GRID_CELL &&
                tight.size.y <= GRID_CELL) {
                grid_insert(pi);
            } else {
                if (p.kind == BodyKind::AREA) p.area_tree = area_tree_for(p.layer);
                if (wants_proxy(p))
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
    // The loop keeps the last slot with a single part, which is right only if the total is one:
    // two slots of one part each count 2 and leave no solo part.
    if (count != 1) c.solo_part = NO_PART;
    // The step clears the body pointer around its own rebuild, so a turned rigid body keeps its
    // fixtures.
    if (c.body) rebuild_fixtures(index);
}

// Compares the global edit count first, so that slots are looked at only after some shape changed.
// One changed shape is enough to rebuild the whole collider, which also stores the new count.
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

}  // namespace engine
