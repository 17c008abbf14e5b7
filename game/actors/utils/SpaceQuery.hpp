#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/vector2.hpp"
#include "engine/physics/physics_space.hpp"

namespace engine {
class Node;
}

namespace game {

// What a ray met first.
struct RayHit {
    engine::Node* collider = nullptr;  // the collision node hit
    engine::Vector2 position;          // where, in world pixels
    engine::Vector2 normal;            // unit, away from the collider; zero when the ray starts inside it
    int shape = 0;                     // index of the collider's shape that was hit
};

// One-off questions to the physics space of the tree a node is in, for actors that look
// around without a ray-cast node of their own (sight lines, steering feelers, "what lies
// under this point"). Positions are world pixels.
//
//   SpaceQuery q(*this);
//   q.mask = 175;
//   q.exclude_body(get_parent());
//   if (auto hit = q.ray(from, to)) ...
//
// The filter fields keep their values from one query to the next. A query is made for the
// moment: it holds the tree's space, which goes when the tree does.
class SpaceQuery {
public:
    // `in_tree` picks the tree; a node outside any tree makes every query answer nothing, with
    // a log line naming the fix.
    explicit SpaceQuery(const engine::Node& in_tree);

    uint32_t mask = 0xffffffffu;  // collision layers that are seen
    bool bodies = true;
    bool areas = false;

    // The collision node `body` (a body or an area) is not seen; anything else is ignored.
    void exclude_body(const engine::Node* body);

    // The first collider on the segment from `from` to `to`, or nothing.
    std::optional<RayHit> ray(engine::Vector2 from, engine::Vector2 to) const;
    // The collision nodes whose shapes contain `point`, each once, at most `max_results`.
    std::vector<engine::Node*> point(engine::Vector2 point, int max_results = 32) const;

private:
    engine::QueryFilter filter() const;

    engine::PhysicsSpace* space_ = nullptr;
    std::vector<engine::ColliderId> exclude_;
};

}  // namespace game
