#pragma once
#include <memory>
#include <vector>

#include "engine/core/object_id.hpp"
#include "engine/physics/physics_space.hpp"

namespace engine {
class SceneTree;
}

namespace engine {

class CollisionObject2D;

// The physics of one scene tree: its space and the collision nodes inside it. A service of
// the tree, made when the first collision node enters it and destroyed with it; it hooks
// itself into the tree's physics tick,
// which then runs, after the physics callbacks:
//   1. node transforms changed by code are pushed into the space;
//   2. the space steps (rigid bodies, then area overlaps);
//   3. rigid bodies write their new transforms back to their nodes;
//   4. area signals are emitted (changes made by their handlers wait for the end of 4).
class PhysicsWorld {
public:
    // The tree's world, made on first use.
    static PhysicsWorld& of(SceneTree* tree);
    explicit PhysicsWorld(SceneTree& tree);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    PhysicsSpace& space() { return space_; }

    // A node is listed from its entry into the tree until it leaves; the lists keep the
    // order nodes entered in.
    void add(CollisionObject2D* node);
    void remove(CollisionObject2D* node);
    // Pushes the transforms of nodes moved by code since the last push.
    void sync_transforms();
    void tick(double delta);

private:
    struct Entry {
        ObjectID id;
        CollisionObject2D* node = nullptr;  // null once removed, until the list is compacted
    };
    static CollisionObject2D* live(const Entry& e);
    void compact(std::vector<Entry>& list, size_t& holes);

    PhysicsSpace space_;
    std::vector<Entry> nodes_;
    std::vector<Entry> rigid_;  // the nodes that take their transforms back after a step
    size_t node_holes_ = 0;
    size_t rigid_holes_ = 0;
};

}  // namespace engine
