/*
 * Cuts the parent sprite into triangles, builds a hidden rigid body for each and later throws them
 * apart. _ready does the cutting and leaves the bodies in pending_, which owns them, and in
 * shards_, which only refers to them; a deferred attach_shards passes ownership to the sprite.
 * shatter works through shards_, so it can run before that hand-over, and it starts the timer that
 * ends in on_delete_timeout.
 */
#include "game/actors/effects/ShardEmitter.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/geometry/geometry.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/timer.hpp"

namespace game {

VREGISTER(ShardEmitter)

void ShardEmitter::bind(engine::ClassBuilder<ShardEmitter>& b) {
    b.property("nbr_of_shards", &ShardEmitter::get_nbr_of_shards, &ShardEmitter::set_nbr_of_shards);
    b.field("min_impulse", &ShardEmitter::min_impulse);
    b.field("max_impulse", &ShardEmitter::max_impulse);
    b.field("lifetime", &ShardEmitter::lifetime);
    b.field("display_triangles", &ShardEmitter::display_triangles);
    b.method("shatter", &ShardEmitter::shatter);
}

// The number counts random points, not bodies: n distinct points strictly inside give 2n + 2
// triangles, so 20 give 42. A point snapped onto a side adds one triangle instead of two.
void ShardEmitter::set_nbr_of_shards(int n) { nbr_of_shards_ = std::clamp(n, 0, MAX_SHARDS); }

std::vector<engine::RigidBody2D*> ShardEmitter::get_shards() const {
    std::vector<engine::RigidBody2D*> out;
    out.reserve(shards_.size());
    for (const auto& h : shards_) out.push_back(h.get());
    return out;
}

// The low edge is tested first and both tests are strict. With x from 0 to 384, 9 becomes 0, 375
// becomes 384 and 10 stays. On a side shorter than 20 px every point ends up on an edge.
engine::Vector2 ShardEmitter::snap_to_edges(engine::Vector2 p, const engine::Rect2& rect) {
    engine::Vector2 end = rect.position + rect.size;
    if (p.x < rect.position.x + EDGE_SNAP) p.x = rect.position.x;
    else if (p.x > end.x - EDGE_SNAP) p.x = end.x;
    if (p.y < rect.position.y + EDGE_SNAP) p.y = rect.position.y;
    else if (p.y > end.y - EDGE_SNAP) p.y = end.y;
    return p;
}

std::vector<engine::Vector2> ShardEmitter::shard_points(const engine::Rect2& rect, int count,
                                                        engine::RandomNumberGenerator& rng) {
    engine::Vector2 end = rect.position + rect.size;
    // The corners make the triangles cover the whole rectangle; with a count of 0 they alone give
    // two triangles.
    std::vector<engine::Vector2> points{rect.position, {end.x, rect.position.y}, {rect.position.x, end.y}, end};
    for (int i = 0; i < count; ++i) {
        engine::Vector2 p(rng.randf_range(rect.position.x, end.x), rng.randf_range(rect.position.y, end.y));
        points.push_back(snap_to_edges(p, rect));
    }
    return points;
}

std::vector<ShardEmitter::Triangle> ShardEmitter::triangulate(const std::vector<engine::Vector2>& points) {
    // A flat list of indices, three to a triangle: 0, 1, 2 is stored as points 2, 1, 0.
    std::vector<int> idx = engine::geometry::triangulate_delaunay(points);
    std::vector<Triangle> out;
    out.reserve(idx.size() / 3);
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        out.push_back({points[size_t(idx[i + 2])], points[size_t(idx[i + 1])], points[size_t(idx[i])]});
    return out;
}

namespace {

// Where the sprite's drawn rectangle lies in its texture's pixels (region, sheet cell).
engine::Rect2 texture_source(const engine::Sprite& sprite) {
    engine::Vector2 base, area = sprite.get_texture() ? sprite.get_texture()->get_size() : engine::Vector2();
    if (sprite.is_region()) {
        base = sprite.get_region_rect().position;
        area = sprite.get_region_rect().size;
    }
    // A 64 x 32 sheet with 4 by 2 frames has cells of 16 x 16, so frame coordinates (2, 1) start
    // at (32, 16), counted from the region's origin if there is one. The max prevents a division
    // by zero.
    engine::Vector2 cell(area.x / std::max(1, sprite.get_hframes()), area.y / std::max(1, sprite.get_vframes()));
    engine::Vector2 coords = sprite.get_frame_coords();
    return {base + engine::Vector2(coords.x * cell.x, coords.y * cell.y), cell};
}

}  // namespace

std::unique_ptr<engine::Node> ShardEmitter::make_shard(const engine::Node& prototype, const Triangle& tri,
                                                       const engine::Sprite& sprite) const {
    std::unique_ptr<engine::Node> node = prototype.duplicate();
    auto* body = dynamic_cast<engine::RigidBody2D*>(node.get());
    if (!body) return nullptr;
    // The centre becomes the body's origin, so the polygon points below are stored relative to it.
    // The position is in the sprite's space because the body will be the sprite's child.
    engine::Vector2 centre = (tri[0] + tri[1] + tri[2]) / 3.0;
    body->set_position(centre);
    body->hide();

    engine::Rect2 rect = sprite.get_rect();
    engine::Rect2 src = texture_source(sprite);
    if (auto* poly = body->get_node_as<engine::Polygon2D>("Polygon")) {
        std::vector<engine::Vector2> local;
        engine::Array uvs;
        for (engine::Vector2 p : tri) {
            local.push_back(p - centre);
            // Turns the point into a fraction of the drawn rectangle, then into texture pixels.
            // With a rectangle from x = -8, 16 wide, and a source cell from 32, also 16 wide, p.x
            // = -4 gives 0.25 and so 36; flipped, 0.75 and 44.
            double fx = rect.size.x != 0 ? (p.x - rect.position.x) / rect.size.x : 0;
            double fy = rect.size.y != 0 ? (p.y - rect.position.y) / rect.size.y : 0;
            if (sprite.is_flipped_h()) fx = 1 - fx;
            if (sprite.is_flipped_v()) fy = 1 - fy;
            uvs.append(engine::Vector2(src.position.x + fx * src.size.x, src.position.y + fy * src.size.y));
        }
        poly->set_texture(sprite.get_texture());
        poly->set_polygon(local);
        poly->set_uv_array(uvs);
    }
    if (auto* collision = body->get_node_as<engine::CollisionPolygon2D>("Collision")) {
        engine::geometry::Polygon outline(tri.begin(), tri.end());
        std::vector<engine::geometry::Polygon> shrunk = engine::geometry::offset_polygon(outline, -COLLISION_INSET);
        // A very thin triangle has nothing left inside: it collides as it is.
        const engine::geometry::Polygon& shape = shrunk.empty() || shrunk[0].size() < 3 ? outline : shrunk[0];
        std::vector<engine::Vector2> local;
        for (engine::Vector2 p : shape) local.push_back(p - centre);
        collision->set_polygon(local);
        // Off until shatter, so the pieces of a still whole picture don't collide.
        collision->set_disabled(true);
    }
    return node;
}

void ShardEmitter::_ready() {
    auto* sprite = dynamic_cast<engine::Sprite*>(get_parent());
    if (!sprite) return;
    auto scene = engine::PackedScene::load(SHARD_SCENE);
    std::unique_ptr<engine::Node> prototype = scene ? scene->instance() : nullptr;
    if (!prototype || !dynamic_cast<engine::RigidBody2D*>(prototype.get())) {
        engine::log::error(std::string("ShardEmitter: ") + SHARD_SCENE +
                           " must be a scene whose root is a RigidBody2D");
        return;
    }
    engine::Rect2 rect = sprite->get_rect();
    triangles = triangulate(shard_points(rect, nbr_of_shards_, engine::rng::get("shatter")));
    shards_.clear();
    pending_.clear();
    for (const Triangle& tri : triangles) {
        std::unique_ptr<engine::Node> shard = make_shard(*prototype, tri, *sprite);
        if (!shard) continue;
        // The handle is taken before the move, which leaves `shard` null. make_shard has already
        // checked the type, so the static cast holds.
        shards_.emplace_back(static_cast<engine::RigidBody2D*>(shard.get()));
        pending_.push_back(std::move(shard));
    }
    update();
    // The sprite's child list may be in use while its children get ready: the shards join it
    // once this frame's work is done.
    defer([this] { attach_shards(); });
}

void ShardEmitter::attach_shards() {
    engine::Node* sprite = get_parent();
    // Without a parent the shards stay in pending_, which still owns them.
    if (!sprite) return;
    for (auto& shard : pending_) sprite->add_child(std::move(shard));
    pending_.clear();
}

engine::Timer* ShardEmitter::delete_timer() {
    auto* timer = get_node_as<engine::Timer>(DELETE_TIMER);
    if (!timer) {
        timer = add_new<engine::Timer>(DELETE_TIMER);
        // Set only on a timer made here; one that comes with the scene keeps its own setting.
        timer->set_one_shot(true);
    }
    // Connected once, so repeated shatters don't add further handlers.
    if (!timer_connected_) {
        timer->connect(engine::scene::signals::TIMEOUT, this, &ShardEmitter::on_delete_timeout);
        timer_connected_ = true;
    }
    return timer;
}

void ShardEmitter::shatter() {
    auto& rng = engine::rng::get("shatter");
    rng.randomize();
    if (auto* item = dynamic_cast<engine::CanvasItem*>(get_parent())) {
        engine::Color c = item->get_self_modulate();
        c.a = 0;
        item->set_self_modulate(c);
    }
    for (const auto& h : shards_) {
        engine::RigidBody2D* shard = h.get();
        if (!shard) continue;
        // An upward unit vector turned by a random angle from the full circle, so no direction is
        // favoured.
        engine::Vector2 direction = engine::Vector2(0, -1).rotated(rng.randf_range(0, engine::math::TAU));
        double strength = rng.randf_range(min_impulse, max_impulse);
        shard->apply_central_impulse(direction * strength);
        if (auto* collision = shard->get_node_as<engine::CollisionPolygon2D>("Collision"))
            collision->set_disabled(false);
        shard->show();
    }
    if (is_inside_tree()) delete_timer()->start(lifetime);
}

// Freeing the parent takes the emitter and the attached shards with it; the emitter frees itself
// only when it has no parent.
void ShardEmitter::on_delete_timeout() {
    if (engine::Node* parent = get_parent()) parent->queue_free();
    else queue_free();
}

// The inverse transform cancels this node's own placement: with the emitter moved to (10, 0), the
// sprite's point (0, 0) is drawn at (-10, 0).
void ShardEmitter::_draw() {
    if (!display_triangles) return;
    // Triangles are in the sprite's space; this node may sit anywhere under the sprite.
    engine::Transform2D to_local = get_transform().affine_inverse();
    for (const Triangle& t : triangles)
        for (int i = 0; i < 3; ++i)
            draw_line(to_local.xform(t[size_t(i)]), to_local.xform(t[size_t((i + 1) % 3)]), engine::Color(1, 1, 1, 1),
                      1);
}

}  // namespace game
