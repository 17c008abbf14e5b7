/*
 * Puts single ray and point questions to the physics space and turns the colliders it reports into
 * scene nodes. The constructor finds the space, the public fields and exclude_body() narrow what
 * is seen, and filter() packs them afresh for each query, so changes between queries take effect.
 */
#include "game/actors/utils/SpaceQuery.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/collision_object_2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/object_db.hpp"
#include "engine/scene/scene_tree.hpp"

namespace game {

SpaceQuery::SpaceQuery(const engine::Node& in_tree) {
    if (engine::SceneTree* tree = in_tree.get_tree()) {
        space_ = &engine::PhysicsWorld::of(tree).space();
    } else {
        // space_ stays null from here on, which ray() and point() check before they ask anything.
        engine::log::error("SpaceQuery: " + in_tree.get_name() +
                           " is not in a tree, so there is no space to ask; query once it has entered the tree");
    }
}

void SpaceQuery::exclude_body(const engine::Node* body) {
    if (auto* co = dynamic_cast<const engine::CollisionObject2D*>(body); co && co->get_collider())
        exclude_.push_back(co->get_collider());
}

engine::QueryFilter SpaceQuery::filter() const {
    engine::QueryFilter f;
    f.exclude = exclude_;
    f.mask = mask;
    f.bodies = bodies;
    f.areas = areas;
    return f;
}

std::optional<RayHit> SpaceQuery::ray(engine::Vector2 from, engine::Vector2 to) const {
    if (!space_) return std::nullopt;
    engine::RayResult r;
    if (!space_->intersect_ray(from, to, filter(), r)) return std::nullopt;
    // The space names a collider's owner by id, so the node is looked up and may turn out to be
    // missing.
    auto* node = dynamic_cast<engine::Node*>(engine::ObjectDB::get(r.collider_owner));
    if (!node) return std::nullopt;  // a collider without a node: nothing the game can name
    return RayHit{node, r.position, r.normal, r.shape};
}

std::vector<engine::Node*> SpaceQuery::point(engine::Vector2 p, int max_results) const {
    std::vector<engine::Node*> out;
    if (!space_ || max_results <= 0) return out;
    // The limit counts the space's results before they are merged by node, so fewer than
    // `max_results` nodes can come back even when the limit was reached.
    for (const auto& r : space_->intersect_point(p, filter(), max_results)) {
        auto* node = dynamic_cast<engine::Node*>(engine::ObjectDB::get(r.collider_owner));
        // A node with several shapes under the point is one answer.
        if (node && std::find(out.begin(), out.end(), node) == out.end()) out.push_back(node);
    }
    return out;
}

}  // namespace game
