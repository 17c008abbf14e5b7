#pragma once
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/physics/physics_space.hpp"

namespace engine {

class PhysicsWorld;
class CollisionShape2D;

// Base of areas and bodies. It holds a collision object in its tree's physics world while
// it is inside the tree; its shapes come from its CollisionShape2D and CollisionPolygon2D
// children. Layer and mask are 32 bits; bit i is the value 1 << i.
class CollisionObject2D : public Node2D {
    VCLASS(CollisionObject2D, Node2D)
public:
    static void bind(ClassBuilder<CollisionObject2D>& b);
    ~CollisionObject2D() override;

    void set_collision_layer(uint32_t layer);
    uint32_t get_collision_layer() const { return layer_; }
    void set_collision_mask(uint32_t mask);
    uint32_t get_collision_mask() const { return mask_; }
    void set_collision_layer_bit(int bit, bool on);
    bool get_collision_layer_bit(int bit) const;
    void set_collision_mask_bit(int bit, bool on);
    bool get_collision_mask_bit(int bit) const;

    // The object in the space; empty while outside the tree.
    ColliderId get_collider() const { return collider_; }
    PhysicsSpace* get_space() const;

    // Shape children call this when they enter, leave or change.
    void shapes_changed();
    // For shape children: tells `parent`, when it is a body or an area, that its shapes
    // changed.
    static void shapes_changed_in(Node* parent);
    // For a shape child leaving the tree: takes `shape` out of `parent` while the parent
    // stays (a parent that leaves too drops all its shapes itself). The child keeps it.
    static void shape_leaving(Node* parent, Shape2DPtr& shape);

    // The physics world pushes transforms set by code before each step, and rigid bodies
    // take theirs back after it (pull_transform is called for rigid bodies only).
    void push_transform();
    virtual void pull_transform() {}

    void _enter_tree() override;
    void _exit_tree() override;

protected:
    explicit CollisionObject2D(BodyKind kind) : kind_(kind) {}
    CollisionObject2D() = default;
    // Called once the collider exists (the object has just entered the tree).
    virtual void _collider_created() {}
    // Called before the collider is destroyed (the object is leaving the tree).
    virtual void _collider_destroying() {}
    // `t` is the node's global transform, just taken.
    void mark_pushed(const Transform2D& t) {
        pushed_ = t;
        remember_pushed_fields();
    }

    BodyKind kind_ = BodyKind::STATIC;
    PhysicsWorld* world_ = nullptr;

private:
    friend class PhysicsWorld;
    void rebuild_shapes();
    // The global transform depends on the node's own position, rotation and scale and on
    // the local transforms of the parent items up to the first top-level one (the chain of
    // parent items stays while the node is in the tree). When all of these are as they were
    // at the last push, the transform is too, and nothing need be computed: a crowd of
    // resting objects under a room costs a few compares each.
    void remember_pushed_fields();
    bool pushed_fields_hold() const;
    // Asks for the lines pushed_fields_hold() reads; a prefetch never faults.
    void prefetch_push() const {
        const char* at = reinterpret_cast<const char*>(&collider_);
        __builtin_prefetch(at - 48);  // the node's own position, rotation and scale
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
    }
    struct PushedLink {
        const CanvasItem* item = nullptr;
        Transform2D local;
        bool toplevel = false;
    };
    // Deeper chains are not remembered: their objects compute the transform every push.
    static constexpr int PUSHED_CHAIN_MAX = 3;
    static uint32_t with_bit(uint32_t value, int bit, bool on);

    // What the push before every move reads comes first, together, right after the node's
    // own position, rotation and scale: in a large crowd each line read is a cache miss.
    ColliderId collider_;
    bool has_parent_item_ = false;  // taken on entering the tree, where the parent stays
    bool pushed_fields_valid_ = false;
    bool pushed_toplevel_ = false;
    uint8_t pushed_chain_size_ = 0;
    Vector2 pushed_position_;
    double pushed_rotation_ = 0;
    Vector2 pushed_scale_;
    Transform2D pushed_;
    PushedLink pushed_chain_[PUSHED_CHAIN_MAX];
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    uint32_t world_slot_ = 0;  // places in the world's lists
    uint32_t rigid_slot_ = 0;
};

}  // namespace engine
