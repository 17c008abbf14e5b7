// PhysicsSpace: the records of objects, their ids, transforms, layers and exceptions, and the
// lock that queues changes made while the space iterates.
#include "engine/physics/physics_space.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/physics/physics_space_internal.hpp"

namespace engine {

// The grid gets 2^(6 + 6) = 4096 buckets, with one mark for each. Members are built in the order
// of their declaration, so grid_ must stay declared before bucket_marks_, which takes its size.
PhysicsSpace::PhysicsSpace()
    : tree_(std::make_unique<b2DynamicTree>()),
      grid_(size_t(1) << (grid_width_bits_ + grid_height_bits_)),
      bucket_marks_(grid_.size()),
      filter_(std::make_unique<ContactFilter>(*this)) {
    // Takes an edit number of its own. Left at 0 it would equal that of other new spaces, and a
    // ray result kept for one could pass for another's.
    note_body_edit();
}

// Matches the whole layer value, not single bits: layers 1 and 3 get separate trees. A new tree
// goes at the end, so the indexes given out before stay right.
uint32_t PhysicsSpace::area_tree_for(uint32_t layer) {
    for (uint32_t i = 0; i < area_trees_.size(); ++i)
        if (area_trees_[i].layer == layer) return i;
    area_trees_.push_back({layer, std::make_unique<b2DynamicTree>()});
    return uint32_t(area_trees_.size() - 1);
}

PhysicsSpace::~PhysicsSpace() {
    joints_.clear();
    world_.reset();  // frees every Box2D body and joint
}

void PhysicsSpace::log_gone(const char* call) {
    log::error(std::string("PhysicsSpace.") + call +
               ": the collision object is gone (its node left the tree or was freed); check is_valid() first");
}

void PhysicsSpace::unlock() {
    VESSA_ASSERT(lock_depth_ > 0, "space unlocked more often than locked");
    if (--lock_depth_ > 0) return;
    // Calls queued by the deferred calls themselves run in the same pass.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out before it runs, since a call that queues another may make deferred_
        // reallocate; the loop goes by index for the same reason.
        auto fn = std::move(deferred_[i]);
        fn();
    }
    deferred_.clear();
}

// Returns a usable id at once, even while locked. A freed slot is reused under a new serial: if
// slot 3 had serial 7 and now gets 12, the old id {3, 7} no longer matches.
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
    if (kind != BodyKind::AREA) body_layers_known_ = false;
    c.owner = owner;
    ++alive_count_;
    ColliderId id{index, c.serial};
    if (kind == BodyKind::RIGID) {
        ++rigid_count_;
        // While locked, the mirror waits for the unlock. The queued call keeps the index and
        // serial, not the reference c, which a growing colliders_ would leave dangling, and does
        // nothing if the slot no longer holds this object.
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
    Collider* c = live(id, "destroy");
    if (!c) return;
    remove_parts(*c);
    if (c->kind != BodyKind::AREA) body_layers_known_ = false;
    if (c->kind == BodyKind::RIGID) --rigid_count_;
    drop_mirror(*c);
    c->shapes.clear();
    c->callback = nullptr;
    c->overlaps.clear();
    // Serial 0 means no object, so ids still held elsewhere go stale before the slot can be handed
    // out again.
    c->serial = 0;
    free_colliders_.push_back(id.index);
    --alive_count_;
    VESSA_ASSERT(alive_count_ >= 0 && rigid_count_ >= 0, "more objects destroyed than made");
}

bool PhysicsSpace::is_valid(ColliderId id) const { return get(id) != nullptr; }

BodyKind PhysicsSpace::get_kind(ColliderId id) const {
    const Collider* c = live(id, "get_kind");
    return c ? c->kind : BodyKind::STATIC;
}

ObjectID PhysicsSpace::get_owner(ColliderId id) const {
    const Collider* c = live(id, "get_owner");
    return c ? c->owner : ObjectID{};
}

void PhysicsSpace::set_transform(ColliderId id, const Transform2D& xform) {
    if (defer([this, id, xform] { set_transform(id, xform); })) return;
    Collider* c = live(id, "set_transform");
    if (!c) return;
    // Parts are placed by adding the origin alone, so rotation and scale are already in their
    // points: a new basis needs them rebuilt, while a plain move does not.
    bool basis_changed = c->xform.x != xform.x || c->xform.y != xform.y;
    c->xform = xform;
    if (basis_changed) {
        rebuild_parts(id.index);
    } else {
        update_proxies(*c);
    }
    if (c->body) {
        // The mirror works in metres of 32 pixels: origin (64, 0) becomes (2, 0). SetTransform
        // does not wake a sleeping body, hence the call after it.
        c->body->SetTransform(to_metres(xform.origin), float(xform.get_rotation()));
        c->body->SetAwake(true);
    }
}

Transform2D PhysicsSpace::get_transform(ColliderId id) const {
    const Collider* c = live(id, "get_transform");
    return c ? c->xform : Transform2D{};
}

void PhysicsSpace::set_collision_layer(ColliderId id, uint32_t layer) {
    if (defer([this, id, layer] { set_collision_layer(id, layer); })) return;
    if (Collider* c = live(id, "set_collision_layer")) {
        if (c->kind != BodyKind::AREA) {
            note_body_edit();
            body_layers_known_ = false;
        }
        c->layer = layer;
        for (ShapeSlot& slot : c->shapes) {
            for (uint32_t pi : slot.parts) {
                Part& p = parts_[pi];
                // Notes the old and new layers together, since an area looking for either may gain
                // or lose this object. This and the grid count must come before p.layer is
                // overwritten, as both need the old value.
                note_part_change(p, p.layer | layer);
                if (p.in_grid) {
                    count_grid_layers(p.layer, false);
                    count_grid_layers(layer, true);
                }
                p.layer = layer;
                grid_sync(pi);
                // The old proxy is destroyed before area_tree changes, since tree_of finds its
                // tree from the part.
                if (p.kind == BodyKind::AREA && !p.in_grid) {
                    // Into the tree of its new layer.
                    if (p.proxy >= 0) tree_of(p).DestroyProxy(p.proxy);
                    p.proxy = -1;
                    p.area_tree = area_tree_for(layer);
                    if (wants_proxy(p))
                        p.proxy =
                            tree_of(p).CreateProxy(to_aabb(p.box, TREE_FAT), reinterpret_cast<void*>(uintptr_t(pi)));
                }
            }
        }
        if (c->body) {
            // Refilter makes Box2D judge existing contacts again; otherwise a pair already
            // touching would keep its old answer.
            for (b2Fixture* f = c->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        }
    }
}

uint32_t PhysicsSpace::get_collision_layer(ColliderId id) const {
    const Collider* c = live(id, "get_collision_layer");
    return c ? c->layer : 0;
}

void PhysicsSpace::set_collision_mask(ColliderId id, uint32_t mask) {
    if (defer([this, id, mask] { set_collision_mask(id, mask); })) return;
    if (Collider* c = live(id, "set_collision_mask")) {
        c->mask = mask;
        c->settled = false;
        if (c->body) {
            for (b2Fixture* f = c->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        }
    }
}

uint32_t PhysicsSpace::get_collision_mask(ColliderId id) const {
    const Collider* c = live(id, "get_collision_mask");
    return c ? c->mask : 0;
}

// Stored on id alone, yet it holds both ways, because excepted reads both lists. Adding the same
// exception again changes nothing.
void PhysicsSpace::add_collision_exception(ColliderId id, ColliderId other) {
    if (defer([this, id, other] { add_collision_exception(id, other); })) return;
    Collider* c = live(id, "add_collision_exception");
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
    Collider* c = live(id, "remove_collision_exception");
    if (!c) return;
    c->exceptions.erase(std::remove(c->exceptions.begin(), c->exceptions.end(), other), c->exceptions.end());
    for (ShapeSlot& slot : c->shapes) {
        for (uint32_t pi : slot.parts) {
            parts_[pi].has_exceptions = !c->exceptions.empty();
            grid_sync(pi);
        }
    }
}

// True when either object lists the other. Serials are compared too, so an object created later in
// a freed slot does not inherit an exception: the entry {2, 9} does not match slot 2 under serial
// 14.
bool PhysicsSpace::excepted(const Collider& a, uint32_t ai, const Collider& b, uint32_t bi) const {
    for (ColliderId e : a.exceptions) {
        if (e.index == bi && e.serial == b.serial) return true;
    }
    for (ColliderId e : b.exceptions) {
        if (e.index == ai && e.serial == a.serial) return true;
    }
    return false;
}

}  // namespace engine
