/*
 * Keeps a collider in the physics space in step with a scene node. Entering the tree creates the
 * collider, copies transform, layer, mask and child shapes into it, and then calls
 * _collider_created(); leaving calls _collider_destroying() first and destroys the collider
 * afterwards. In between, the setters write to the node and, while a collider exists, to the space
 * as well. push_transform() compares the node and its parent chain with what was last pushed and
 * computes a new transform only when something differs.
 */
#include "engine/physics/collision_object_2d.hpp"

#include "engine/core/assert.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

VREGISTER(CollisionObject2D)

void CollisionObject2D::bind(ClassBuilder<CollisionObject2D>& b) {
    b.property("collision_layer", &CollisionObject2D::get_collision_layer, &CollisionObject2D::set_collision_layer);
    b.property("collision_mask", &CollisionObject2D::get_collision_mask, &CollisionObject2D::set_collision_mask);
    b.method("set_collision_layer_bit", &CollisionObject2D::set_collision_layer_bit);
    b.method("get_collision_layer_bit", &CollisionObject2D::get_collision_layer_bit);
    b.method("set_collision_mask_bit", &CollisionObject2D::set_collision_mask_bit);
    b.method("get_collision_mask_bit", &CollisionObject2D::get_collision_mask_bit);
}

CollisionObject2D::~CollisionObject2D() = default;

// Returns value with one bit set or cleared; an index out of range is logged and value comes back
// unchanged. For example, value 5 with bit 1 on gives 7, and with bit 0 off gives 4.
uint32_t CollisionObject2D::with_bit(uint32_t value, int bit, bool on) {
    if (bit < 0 || bit > 31) {
        log::error("collision bit " + std::to_string(bit) + " is outside 0..31");
        return value;
    }
    return on ? (value | (1u << bit)) : (value & ~(1u << bit));
}

void CollisionObject2D::set_collision_layer(uint32_t layer) {
    layer_ = layer;
    if (collider_) get_space()->set_collision_layer(collider_, layer);
}

void CollisionObject2D::set_collision_mask(uint32_t mask) {
    mask_ = mask;
    if (collider_) get_space()->set_collision_mask(collider_, mask);
}

void CollisionObject2D::set_collision_layer_bit(int bit, bool on) { set_collision_layer(with_bit(layer_, bit, on)); }
// The range test comes first because shifting by a negative count or by 32 and more is undefined.
bool CollisionObject2D::get_collision_layer_bit(int bit) const { return bit >= 0 && bit < 32 && (layer_ >> bit) & 1u; }
void CollisionObject2D::set_collision_mask_bit(int bit, bool on) { set_collision_mask(with_bit(mask_, bit, on)); }
bool CollisionObject2D::get_collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (mask_ >> bit) & 1u; }

PhysicsSpace* CollisionObject2D::get_space() const { return world_ ? &world_->space() : nullptr; }

void CollisionObject2D::_enter_tree() {
    world_ = &PhysicsWorld::of(get_tree());
    PhysicsSpace& space = world_->space();
    collider_ = space.create(kind_, get_instance_id());
    has_parent_item_ = get_parent_item() != nullptr;
    pushed_ = get_global_transform();
    remember_pushed_fields();
    space.set_transform(collider_, pushed_);
    // Layer and mask may have been set while there was no collider, when the setters could only
    // store them.
    space.set_collision_layer(collider_, layer_);
    space.set_collision_mask(collider_, mask_);
    world_->add(this);
    rebuild_shapes();
    // Runs last, so overrides find the transform, layer, mask and shapes in place.
    _collider_created();
}

void CollisionObject2D::_exit_tree() {
    if (!world_) return;
    // Runs while world_ and collider_ are still set, so overrides can use the space.
    _collider_destroying();
    world_->remove(this);
    world_->space().destroy(collider_);
    collider_ = {};
    world_ = nullptr;
}

void CollisionObject2D::remember_pushed_fields() {
    pushed_position_ = get_position();
    pushed_rotation_ = get_rotation();
    pushed_scale_ = get_scale();
    pushed_toplevel_ = is_set_as_toplevel();
    pushed_chain_size_ = 0;
    pushed_fields_valid_ = true;
    // A top-level node, or one without a parent item, depends on its own fields alone, so its
    // chain stays empty.
    if (pushed_toplevel_ || !has_parent_item_) return;
    for (const CanvasItem* p = get_parent_item(); p; p = p->get_parent_item()) {
        // A fourth link does not fit. The record is marked invalid, which makes
        // pushed_fields_hold() fail on every push and push_transform() fall back to
        // get_global_transform().
        if (pushed_chain_size_ == PUSHED_CHAIN_MAX) {
            pushed_fields_valid_ = false;
            return;
        }
        // Stored nearest parent first; the first top-level item is included, since the product
        // starts from its local transform.
        pushed_chain_[pushed_chain_size_++] = {p, p->get_transform(), p->is_set_as_toplevel()};
        if (p->is_set_as_toplevel()) break;
    }
}

bool CollisionObject2D::pushed_fields_hold() const {
    if (!pushed_fields_valid_ || is_set_as_toplevel() != pushed_toplevel_ || get_position() != pushed_position_ ||
        get_rotation() != pushed_rotation_ || get_scale() != pushed_scale_)
        return false;
    for (int i = 0; i < pushed_chain_size_; ++i) {
        const PushedLink& link = pushed_chain_[i];
        // The flag is compared too, because switching it changes where the chain ends even if no
        // local transform moved.
        if (link.item->is_set_as_toplevel() != link.toplevel || !(link.item->get_transform() == link.local))
            return false;
    }
    return true;
}

void CollisionObject2D::push_transform() {
    if (!collider_) return;
    if (pushed_fields_hold()) return;
    remember_pushed_fields();
    // The global transform from the chain just taken, multiplied as get_global_transform()
    // does (from the top item down), rather than walking the parents a second time.
    Transform2D t;
    if (!pushed_fields_valid_) {
        t = get_global_transform();
    } else if (pushed_chain_size_ == 0) {
        t = get_transform();
    } else {
        // With parent A and grandparent B the chain is [A, B], so this starts from B and ends as B
        // * A * own.
        t = pushed_chain_[pushed_chain_size_ - 1].local;
        for (int i = pushed_chain_size_ - 2; i >= 0; --i) t = t * pushed_chain_[i].local;
        t = t * get_transform();
    }
    // A transform holding NaN does not equal itself, so t != t lets that case pass the check.
    VESSA_ASSERT(t == get_global_transform() || t != t, "the pushed chain disagrees with the global transform");
    // Changed fields can still give the same transform, as when a parent's move cancels the node's
    // own; the space is then left alone.
    if (t == pushed_) return;
    pushed_ = t;
    get_space()->set_transform(collider_, t);
}

void CollisionObject2D::shapes_changed() {
    if (collider_) rebuild_shapes();
}

void CollisionObject2D::shapes_changed_in(Node* parent) {
    // The cast gives null for a null parent and for one that is not a collision object, and both
    // are ignored.
    if (auto* owner = dynamic_cast<CollisionObject2D*>(parent)) owner->shapes_changed();
}

void CollisionObject2D::shape_leaving(Node* parent, Shape2DPtr& shape) {
    auto* owner = dynamic_cast<CollisionObject2D*>(parent);
    if (!owner || !owner->get_collider()) return;
    // rebuild_shapes() skips a child whose shape is empty, so the child's reference is moved aside
    // for the rebuild and put back afterwards.
    Shape2DPtr keep = std::move(shape);
    owner->shapes_changed();
    shape = std::move(keep);
}

// Clears the collider's shapes and adds them again in child order. Only direct children count; one
// without a shape is skipped, while a disabled one is still added with its flag.
void CollisionObject2D::rebuild_shapes() {
    PhysicsSpace& space = *get_space();
    space.clear_shapes(collider_);
    for (const auto& child : get_children()) {
        if (auto* cs = dynamic_cast<CollisionShape2D*>(child.get())) {
            if (cs->get_shape()) space.add_shape(collider_, cs->get_shape(), cs->get_transform(), cs->is_disabled());
        } else if (auto* cp = dynamic_cast<CollisionPolygon2D*>(child.get())) {
            if (cp->get_shape()) space.add_shape(collider_, cp->get_shape(), cp->get_transform(), cp->is_disabled());
        }
    }
}

}  // namespace engine
