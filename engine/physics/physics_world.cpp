#include "engine/physics/physics_world.hpp"

#include "engine/physics/collision_object_2d.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

PhysicsWorld& PhysicsWorld::of(SceneTree* tree) { return tree->service<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(SceneTree& tree) {
    // The world lives as long as the tree, so the tree's hooks may hold it.
    tree.add_physics_step_hook([this](double delta) { tick(delta); });
}

CollisionObject2D* PhysicsWorld::live(const Entry& e) {
    // A node listed here is alive while it is in the tree; the id check keeps a node freed
    // without leaving the tree from being touched.
    return e.node && ObjectDB::get(e.id) == e.node ? e.node : nullptr;
}

void PhysicsWorld::add(CollisionObject2D* node) {
    node->world_slot_ = uint32_t(nodes_.size());
    nodes_.push_back({node->get_instance_id(), node});
    if (node->kind_ == BodyKind::RIGID) {
        node->rigid_slot_ = uint32_t(rigid_.size());
        rigid_.push_back({node->get_instance_id(), node});
    }
}

void PhysicsWorld::remove(CollisionObject2D* node) {
    if (node->world_slot_ < nodes_.size() && nodes_[node->world_slot_].node == node) {
        nodes_[node->world_slot_].node = nullptr;
        ++node_holes_;
    }
    if (node->kind_ == BodyKind::RIGID && node->rigid_slot_ < rigid_.size() && rigid_[node->rigid_slot_].node == node) {
        rigid_[node->rigid_slot_].node = nullptr;
        ++rigid_holes_;
    }
    // Removing many nodes at once stays linear: holes are squeezed out in one pass.
    if (node_holes_ > 32 && node_holes_ * 2 > nodes_.size()) compact(nodes_, node_holes_);
    if (rigid_holes_ > 32 && rigid_holes_ * 2 > rigid_.size()) compact(rigid_, rigid_holes_);
}

void PhysicsWorld::compact(std::vector<Entry>& list, size_t& holes) {
    const bool rigid = &list == &rigid_;
    size_t keep = 0;
    for (const Entry& e : list) {
        if (!e.node) continue;
        (rigid ? e.node->rigid_slot_ : e.node->world_slot_) = uint32_t(keep);
        list[keep++] = e;
    }
    list.resize(keep);
    holes = 0;
}

void PhysicsWorld::sync_transforms() {
    // A crowd of objects does not fit the cache: the lines a push reads (the node's slot in
    // the object table, its own position and what it remembers of the last push) are asked
    // for a few objects ahead.
    constexpr size_t AHEAD = 4;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (i + AHEAD < nodes_.size()) {
            const Entry& next = nodes_[i + AHEAD];
            ObjectDB::prefetch(next.id);
            if (next.node) next.node->prefetch_push();
        }
        if (CollisionObject2D* n = live(nodes_[i])) n->push_transform();
    }
}

void PhysicsWorld::tick(double delta) {
    // A paused tree passes no time: the world neither steps nor reports.
    if (delta <= 0) return;
    sync_transforms();
    space_.step(delta);
    for (const Entry& e : rigid_) {
        if (CollisionObject2D* n = live(e)) n->pull_transform();
    }
    space_.flush_signals();
}

}  // namespace engine
