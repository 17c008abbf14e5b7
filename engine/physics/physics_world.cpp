#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/physics/collision_object_2d.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine::physics {

namespace {

std::unordered_map<ObjectID, std::unique_ptr<PhysicsWorld>>& worlds() {
    static std::unordered_map<ObjectID, std::unique_ptr<PhysicsWorld>> w;
    return w;
}

}  // namespace

PhysicsWorld& PhysicsWorld::of(SceneTree* tree) {
    auto& all = worlds();
    auto it = all.find(tree->get_instance_id());
    if (it != all.end()) return *it->second;
    // Worlds of trees that are gone (and hold no nodes any more) are dropped here.
    for (auto i = all.begin(); i != all.end();) {
        if (!ObjectDB::get(i->first) && i->second->space().collider_count() == 0) {
            i = all.erase(i);
        } else {
            ++i;
        }
    }
    auto world = std::make_unique<PhysicsWorld>();
    PhysicsWorld* raw = world.get();
    all.emplace(tree->get_instance_id(), std::move(world));
    tree->add_physics_step_hook([raw](double delta) { raw->tick(delta); });
    return *raw;
}

void PhysicsWorld::add(CollisionObject2D* node) { nodes_.push_back(node->get_instance_id()); }

void PhysicsWorld::remove(CollisionObject2D* node) {
    nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), node->get_instance_id()), nodes_.end());
}

void PhysicsWorld::sync_transforms() {
    for (ObjectID id : nodes_) {
        if (auto* n = dynamic_cast<CollisionObject2D*>(ObjectDB::get(id))) n->push_transform();
    }
}

void PhysicsWorld::tick(double delta) {
    // A paused tree passes no time: the world neither steps nor reports.
    if (delta <= 0) return;
    sync_transforms();
    space_.step(delta);
    for (ObjectID id : nodes_) {
        if (auto* n = dynamic_cast<CollisionObject2D*>(ObjectDB::get(id))) n->pull_transform();
    }
    space_.flush_signals();
}

}  // namespace engine::physics
