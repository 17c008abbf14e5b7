#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/rng.hpp"

namespace engine {
class Timer;
class RigidBody2D;

class Sprite;
}  // namespace engine

namespace game {

// Breaks its parent sprite into triangular rigid shards that fly apart. Not an effect.
//
// Set-up, once the emitter has entered the tree and only when its parent is a sprite: the
// rectangle the sprite draws is cut by a Delaunay triangulation of its four corners and
// `nbr_of_shards` random points (a coordinate nearer than EDGE_SNAP px to an edge is moved onto
// it), and one hidden shard (scene SHARD_SCENE: a rigid body with a textured polygon `Polygon`
// and a disabled collision polygon `Collision`) is made per triangle, placed at the triangle's
// centre and showing the part of the sprite under it. The shards join the sprite as children at
// the end of the set-up frame.
//
// shatter() makes the sprite's own drawing transparent (its children stay visible), gives every
// shard an impulse of random direction and a strength in [min_impulse, max_impulse] (kept until
// a shard has joined the world, so it works in the frame the emitter was added), enables its
// collision, shows it, and (re)starts DeleteTimer: after `lifetime` s the parent is freed, and
// with it the emitter and every shard. A second shatter() pushes every shard again.
class ShardEmitter : public engine::Node2D {
    VCLASS(ShardEmitter, engine::Node2D)
public:
    static constexpr const char* SHARD_SCENE = "actors/effects/Shard";
    static constexpr const char* DELETE_TIMER = "DeleteTimer";
    static constexpr int MAX_SHARDS = 200;
    static constexpr double EDGE_SNAP = 10;
    // The collision polygon is the triangle shrunk inward by this many px.
    static constexpr double COLLISION_INSET = 2;
    using Triangle = std::array<engine::Vector2, 3>;

    static void bind(engine::ClassBuilder<ShardEmitter>& b);

    // Random points added inside the sprite, 0 to MAX_SHARDS; set before the emitter enters
    // the tree.
    int get_nbr_of_shards() const { return nbr_of_shards_; }
    void set_nbr_of_shards(int n);
    double min_impulse = 50.0;
    double max_impulse = 200.0;
    double lifetime = 5.0;
    bool display_triangles = false;

    // Three points each, in the sprite's local pixels.
    std::vector<Triangle> triangles;
    // One shard body per triangle, in the order of `triangles`.
    std::vector<engine::RigidBody2D*> get_shards() const;

    void _ready() override;
    void shatter();
    void _draw() override;

    // The corner points (top-left, top-right, bottom-left, bottom-right) and `count` random
    // points snapped to the edges.
    static std::vector<engine::Vector2> shard_points(const engine::Rect2& rect, int count,
                                                     engine::RandomNumberGenerator& rng);
    static engine::Vector2 snap_to_edges(engine::Vector2 p, const engine::Rect2& rect);
    // Delaunay triangles of the points, each in the reverse of the triangulation's order.
    static std::vector<Triangle> triangulate(const std::vector<engine::Vector2>& points);

private:
    std::unique_ptr<engine::Node> make_shard(const engine::Node& prototype, const Triangle& tri,
                                             const engine::Sprite& sprite) const;
    void attach_shards();
    engine::Timer* delete_timer();
    void on_delete_timeout();

    int nbr_of_shards_ = 20;
    std::vector<engine::Handle<engine::RigidBody2D>> shards_;
    // Shards made at set-up, owned here until they join the sprite.
    std::vector<std::unique_ptr<engine::Node>> pending_;
    bool timer_connected_ = false;
};

}  // namespace game
