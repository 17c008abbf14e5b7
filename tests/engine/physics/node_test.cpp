/*
 * Builds small node trees inside a live engine, advances them by fixed physics ticks and checks
 * where bodies end up, what rays hit and which signals areas send. Most tests share a fixture that
 * owns the engine, adds walls and records area signals as text in a log, so the order of events
 * can be compared as a plain list. A position set on a node reaches the physics space at the next
 * step, which is why a tick stands between a change of place and its check. Layer changes, new
 * shapes and move_and_collide are checked without a tick. The last test builds its own engine so
 * that it can watch it being destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/area_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/remote_transform_2d.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "engine/physics/signal_names.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/physics/view_rect.hpp"
#include "engine/physics/visibility_notifier_2d.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"

using namespace engine;

namespace {

// Walks right at `speed` every physics tick.
class Walker : public KinematicBody2D {
    VCLASS(Walker, KinematicBody2D)
public:
    Vector2 velocity{600, 0};
    // What move_and_slide returned on the latest tick; zero once the walker is pressed straight
    // against a wall.
    Vector2 left;
    void _physics_process(double) override { left = move_and_slide(velocity); }
};
VREGISTER(Walker)

template <class T>
T* with_shape(T* body, Shape2DPtr shape) {
    // The shape node is always called "Shape", and one ray test finds it again by that name. The
    // body comes back with its own type, so the call can wrap add_new; ownership stays with
    // whoever held the body before.
    auto cs = std::make_unique<CollisionShape2D>();
    cs->set_name("Shape");
    cs->set_shape(std::move(shape));
    body->add_child(std::move(cs));
    return body;
}

// The tree reference points into eng, so eng has to be declared before it. Types are registered
// once per test, so repeated registration has to be harmless.
struct PhysicsNodes : ::testing::Test {
    PhysicsNodes() { register_physics_types(); }
    Engine eng;
    SceneTree& tree = eng.tree();
    Node* root() { return tree.get_root(); }
    // One tick is 1/60 s, so a speed of 600 px/s covers 10 px per tick and 60 ticks make one
    // second.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) tree.physics_tick(1.0 / 60.0);
    }
    // Extents are half sizes: a wall at x = 100 with extents {10, 100} has its left face at x =
    // 90. The tree owns the wall, and the returned pointer lasts as long as the node does.
    StaticBody2D* wall(Vector2 at, Vector2 extents, uint32_t layer = 1) {
        // Placed before it enters, as scene files do: positions set later reach the space at
        // the next physics step.
        auto w = std::make_unique<StaticBody2D>();
        w->set_name("Wall");
        w->set_position(at);
        w->set_collision_layer(layer);
        with_shape(w.get(), std::make_shared<RectangleShape2D>(extents));
        return root()->add_child(std::move(w));
    }
    std::vector<std::string> log;
    // Appends one "signal name" entry per event, such as "body_entered A", for all four area
    // signals. Since all of them share one log, tests clear it before a phase whose events they
    // compare in full.
    void watch(Area2D* area) {
        for (const char* sig : {physics::signals::BODY_ENTERED, physics::signals::BODY_EXITED,
                                physics::signals::AREA_ENTERED, physics::signals::AREA_EXITED}) {
            std::string s = sig;
            area->connect_fn(sig, nullptr, [this, s](const Variant* args, int) {
                // The other node may already be destroyed when an exit is reported. The object is
                // then null, the cast gives null, and the entry says <freed>.
                Node* n = dynamic_cast<Node*>(args[0].to_object());
                log.push_back(s + " " + (n ? n->get_name() : std::string("<freed>")));
            });
        }
    }
};

}  // namespace

// The wall's face is at 90 and the circle's radius is 6, so the centre must stop at 84. From 50
// the walker reaches 60, 70 and 80, then is blocked during the fourth tick; the remaining ticks
// keep pushing and must not move it further.
TEST_F(PhysicsNodes, KinematicBodySlidesAndReportsItsCollisions) {
    wall({100, 0}, {10, 100});
    auto* walker = with_shape(root()->add_new<Walker>("Walker"), std::make_shared<CircleShape2D>(6));
    walker->set_position({50, 0});
    tick(10);  // 10 px per tick: far enough to reach the wall, no tunnelling
    EXPECT_NEAR(walker->get_position().x, 84, 0.2);
    EXPECT_EQ(walker->left, Vector2());
    ASSERT_EQ(walker->get_slide_count(), 1);
    // The normal points from the wall back towards the walker. The collider is reported as an
    // object id, which ObjectDB turns back into the node.
    KinematicCollision c = walker->get_slide_collision(0);
    EXPECT_TRUE(c.normal.is_equal_approx({-1, 0}));
    EXPECT_EQ(ObjectDB::get(c.collider_owner), root()->get_node("Wall"));
    // A position set by code is where the next move starts.
    walker->set_position({50, 50});
    // 60 px/s for one tick is 1 px, hence y = 51. The path runs beside the wall without touching
    // it, so the slide count must fall back to 0 instead of keeping the earlier hit.
    walker->velocity = {0, 60};
    tick();
    EXPECT_TRUE(walker->get_position().is_equal_approx({50, 51}));
    EXPECT_EQ(walker->get_slide_count(), 0);
}

TEST_F(PhysicsNodes, LayerAndMaskBits) {
    // The cases build on each other, so their order matters. From the starting layer 1, bit 5
    // gives 0x21, clearing bit 0 leaves 0x20, and bit 12 adds 0x1000. Bit 31 checks that the top
    // bit of the 32-bit mask works too.
    auto* body = root()->add_new<StaticBody2D>("Body");
    struct Case {
        int bit;
        bool on;
        uint32_t layer_after;
    } cases[] = {
        {5, true, 0x21}, {0, false, 0x20}, {12, true, 0x1020}, {31, true, 0x80001020u}, {5, false, 0x80001000u}};
    for (const Case& c : cases) {
        body->set_collision_layer_bit(c.bit, c.on);
        EXPECT_EQ(body->get_collision_layer(), c.layer_after);
        EXPECT_EQ(body->get_collision_layer_bit(c.bit), c.on);
        // The space must hold the same layer as the node straight away, with no tick in between.
        EXPECT_EQ(body->get_space()->get_collision_layer(body->get_collider()), c.layer_after);
    }
    // 4096 is 1 << 12, so bit 12 is set and the bit 0 of the old mask is gone: the whole mask is
    // replaced, not merged.
    body->set_collision_mask(4096);
    EXPECT_TRUE(body->get_collision_mask_bit(12));
    EXPECT_FALSE(body->get_collision_mask_bit(0));
}

TEST_F(PhysicsNodes, AreaSignalsAfterTheStepAndExitRules) {
    // The reach is 24 + 6 = 30 px between centres. A at 10 px is inside, while B at 200 px stays
    // out until it is moved.
    auto* area = with_shape(root()->add_new<Area2D>("Trigger"), std::make_shared<CircleShape2D>(24));
    watch(area);
    auto* a = with_shape(root()->add_new<KinematicBody2D>("A"), std::make_shared<CircleShape2D>(6));
    auto* b = with_shape(root()->add_new<KinematicBody2D>("B"), std::make_shared<CircleShape2D>(6));
    a->set_position({10, 0});
    b->set_position({200, 0});
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"body_entered A"}));
    b->set_position({0, 10});
    tick();
    ASSERT_EQ(area->get_overlapping_bodies().size(), 2u);
    // A entered one tick before B, so it comes first in the list.
    EXPECT_EQ(area->get_overlapping_bodies()[0], a);  // entry order
    EXPECT_TRUE(area->overlaps_body(b));

    // A body that leaves the tree is reported after the next step.
    log.clear();
    a->queue_free();
    // The flush carries out the queued deletion, so A is gone before the step that reports its
    // exit. That is why the handler gets no node to name.
    tree.flush();
    EXPECT_TRUE(log.empty());
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"body_exited <freed>"}));

    // Monitoring switched off from a handler (deferred) and on again reports B as entering.
    log.clear();
    // A deferred set waits for the flush, as it would when called from inside a signal handler.
    area->set_deferred("monitoring", false);
    tree.flush();
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"body_exited B"}));
    // B never moved. It is reported again because switching monitoring off dropped the overlap, so
    // the next step finds it as new.
    area->set_monitoring(true);
    tick();
    EXPECT_EQ(log.back(), "body_entered B");

    // An area leaving the tree reports exits for what it still overlaps...
    log.clear();
    // This exit arrives during remove_child itself, without a tick. The returned pointer owns the
    // area, which keeps it alive to be added again.
    auto removed = root()->remove_child(area);
    EXPECT_EQ(log, (std::vector<std::string>{"body_exited B"}));
    // ...but not when the whole tree goes.
    root()->add_child(std::move(removed));
    tick();
    log.clear();
}

// The body spans x = 48 to 52, so widths 10 to 40 miss it and widths 50 and 60 overlap it. A
// single entry in the log shows that replacing the polygon under a body that stays inside does not
// send an exit and a second entry.
TEST_F(PhysicsNodes, CollisionPolygonRewrittenEveryTick) {
    auto* area = root()->add_new<Area2D>("Zone");
    watch(area);
    auto* poly = area->add_new<CollisionPolygon2D>("Poly");
    auto* body = with_shape(root()->add_new<KinematicBody2D>("Body"), std::make_shared<CircleShape2D>(2));
    body->set_position({50, 5});
    for (int width = 10; width <= 60; width += 10) {
        poly->set_polygon({{0, 0}, {real(width), 0}, {real(width), 10}, {0, 10}});
        tick();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"body_entered Body"}));
    // Disabling takes the polygon out of the overlap test while the node stays in the tree, so the
    // body counts as having left.
    poly->set_disabled(true);
    tick();
    EXPECT_EQ(log.back(), "body_exited Body");
}

TEST_F(PhysicsNodes, RayCastNode) {
    // The ray starts at the centre of its own body's circle, so without the exclusion of the
    // parent it would hit that body first.
    auto* body = with_shape(root()->add_new<KinematicBody2D>("Self"), std::make_shared<CircleShape2D>(6));
    auto* ray = body->add_new<RayCast2D>("Ray");
    ray->set_cast_to({300, 0});
    wall({100, 0}, {10, 10});
    tick();
    ASSERT_TRUE(ray->is_colliding());  // its own body is left out
    EXPECT_EQ(ray->get_collider(), root()->get_node("Wall"));
    EXPECT_TRUE(ray->get_collision_point().is_equal_approx({90, 0}));
    EXPECT_TRUE(ray->get_collision_normal().is_equal_approx({-1, 0}));
    // Switched off, it still names its last collider even after the wall moved away.
    ray->set_enabled(false);
    root()->get_node_as<StaticBody2D>("Wall")->set_position({100, 500});
    tick();
    EXPECT_EQ(ray->get_collider(), root()->get_node("Wall"));
    ray->force_raycast_update();
    EXPECT_FALSE(ray->is_colliding());
    EXPECT_EQ(ray->get_collider(), nullptr);
    // A zero-length probe reports the shape under its origin.
    ray->set_exclude_parent_body(false);
    ray->set_cast_to({});
    ray->force_raycast_update();
    EXPECT_EQ(ray->get_collider(), body);
}

// A ray cast again from where it stands sees every change of the bodies since its last cast:
// a move of the wall or of its parent, a new layer, a new shape, a small mover coming in the
// way, the wall gone.
TEST_F(PhysicsNodes, RayCastAgainSeesWhatChangedSinceItsLastCast) {
    auto* ray = root()->add_new<RayCast2D>("Ray");
    ray->set_cast_to({300, 0});
    // With the ray disabled, it is cast through the helper below, so each check compares one cast
    // with the one before.
    ray->set_enabled(false);
    auto* holder = root()->add_new<Node2D>("Holder");
    auto* wall = with_shape(holder->add_new<StaticBody2D>("Wall"), std::make_shared<RectangleShape2D>(Vector2(10, 10)));
    wall->set_position({100, 0});
    // Gives the hit as "name x", with x rounded to whole pixels to hide small contact errors, or
    // "-" on a miss. "Wall 90" is the left face of a wall at 100 with half width 10.
    auto cast = [&]() -> std::string {
        ray->force_raycast_update();
        if (!ray->is_colliding()) return "-";
        Node* n = dynamic_cast<Node*>(ray->get_collider());
        const Vector2 p = ray->get_collision_point();
        return (n ? n->get_name() : std::string("?")) + " " + std::to_string(int(std::lround(p.x)));
    };
    tick();
    EXPECT_EQ(cast(), "Wall 90");
    // Nothing changed since the last cast, so the answer must be the same.
    EXPECT_EQ(cast(), "Wall 90");
    wall->set_position({150, 0});
    tick();
    EXPECT_EQ(cast(), "Wall 140");
    // The wall's own position stays 150; its parent moves it to 150 - 100 = 50, so the face is at
    // 40.
    holder->set_position({-100, 0});
    tick();
    EXPECT_EQ(cast(), "Wall 40");
    // Layer 2 is bit 1, which the ray's mask lacks. Mask 3 holds bits 0 and 1 and finds the wall
    // again. Neither change needs a tick.
    wall->set_collision_layer(2);
    EXPECT_EQ(cast(), "-");
    ray->set_collision_mask(3);
    EXPECT_EQ(cast(), "Wall 40");
    // The half width grows from 10 to 20, so the face moves from 40 to 50 - 20 = 30.
    wall->get_node_as<CollisionShape2D>("Shape")->set_shape(std::make_shared<RectangleShape2D>(Vector2(20, 10)));
    EXPECT_EQ(cast(), "Wall 30");
    auto* mover = with_shape(root()->add_new<KinematicBody2D>("Mover"), std::make_shared<CircleShape2D>(4));
    mover->set_position({20, 100});
    tick();
    EXPECT_EQ(cast(), "Wall 30");
    // move_and_collide moves the body in the space at once, to {20, 0}. Its near edge is at 20 - 4
    // = 16, in front of the wall.
    mover->move_and_collide({0, -100});
    EXPECT_EQ(cast(), "Mover 16");
    // On no layer it is seen by nothing where it goes; given one again, it is.
    mover->set_collision_layer(0);
    EXPECT_EQ(cast(), "Wall 30");
    // The mover goes from 20 to 12 while no ray can see it. The later hit at 12 - 4 = 8 proves
    // that its place was still tracked; a stale entry would give 16.
    mover->move_and_collide({-8, 0});
    EXPECT_EQ(cast(), "Wall 30");
    mover->set_collision_layer(1);
    EXPECT_EQ(cast(), "Mover 8");
    mover->queue_free();
    wall->queue_free();
    tick();
    EXPECT_EQ(cast(), "-");
}

TEST_F(PhysicsNodes, RigidBodyKeepsImpulsesGivenBeforeJoining) {
    // The body is set up before it enters the tree, so mass and impulse have to be kept until it
    // joins. 100 / 2 gives 50 px/s, and with gravity off nothing bends the path.
    auto shard = std::make_unique<RigidBody2D>();
    shard->set_name("Shard");
    shard->set_gravity_scale(0);
    shard->set_mass(2);
    shard->apply_central_impulse({100, 0});
    with_shape(shard.get(), std::make_shared<CircleShape2D>(4));
    auto* s = root()->add_child(std::move(shard));
    tick(60);
    EXPECT_NEAR(s->get_position().x, 50, 1.0);  // 50 px/s for one second
    EXPECT_NEAR(s->get_linear_velocity().x, 50, 1e-3);
}

TEST_F(PhysicsNodes, RemoteTransformAndVisibility) {
    auto* carrier = root()->add_new<engine::Node2D>("Carrier");
    auto* remote = carrier->add_new<RemoteTransform2D>("Remote");
    auto* target = root()->add_new<engine::Node2D>("Target");
    // The path starts at the remote node: two steps up reach the root, then down to Target.
    remote->set_remote_node("../../Target");
    remote->set_update_rotation(false);
    carrier->set_position({30, 40});
    // The remote sits at the carrier's origin, so turning the carrier does not shift it. The
    // target must take the position but keep its own rotation of 0.
    carrier->set_rotation(1.0);
    tick();
    EXPECT_TRUE(target->get_global_position().is_equal_approx({30, 40}));
    EXPECT_EQ(target->get_rotation(), 0);
    remote->set_remote_node("");
    carrier->set_position({0, 0});
    tick();
    EXPECT_TRUE(target->get_global_position().is_equal_approx({30, 40}));

    // The provider is set through a free function and not on this engine, so it is taken back at
    // the end of the test. The checks before that are EXPECTs, so a failure among them still
    // reaches the reset.
    set_view_rect_provider([] { return Rect2(0, 0, 384, 216); });
    auto* seen = root()->add_new<VisibilityNotifier2D>("Seen");
    std::vector<std::string> events;
    seen->connect_fn(physics::signals::SCREEN_ENTERED, nullptr, [&](const Variant*, int) { events.push_back("in"); });
    seen->connect_fn(physics::signals::SCREEN_EXITED, nullptr, [&](const Variant*, int) { events.push_back("out"); });
    // Starting outside the view sends no exit, since the node was never seen: the event list
    // begins with "in".
    seen->set_position({500, 100});
    seen->update_visibility();
    seen->set_position({380, 100});  // the rect reaches into the view
    seen->update_visibility();
    // The notifier's rect reaches 10 px to the left, so at 394 it starts at 384, exactly where the
    // view ends. A shared edge without common area counts as off screen.
    seen->set_position({394, 100});  // touching the right edge only
    seen->update_visibility();
    EXPECT_EQ(events, (std::vector<std::string>{"in", "out"}));
    EXPECT_FALSE(seen->is_on_screen());
    set_view_rect_provider(nullptr);
}

TEST_F(PhysicsNodes, ShapesFromSceneFiles) {
    // Mask 32 is bit 5, the layer of both bodies, so the trigger finds them only if these
    // properties were read. Crate covers x = 14 to 26 and Rock lies around -20, both within the
    // radius of 24.
    const char* json = R"({"root": {"type": "Node2D", "name": "Room", "children": [
        {"type": "Area2D", "name": "Trigger", "props": {"collision_mask": 32}, "children": [
            {"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "CircleShape2D", "radius": 24}}}]},
        {"type": "KinematicBody2D", "name": "Crate", "props": {"position": [20, 0], "collision_layer": 32}, "children": [
            {"type": "CollisionShape2D", "name": "Shape",
             "props": {"shape": {"$type": "RectangleShape2D", "extents": [6, 6]}}}]},
        {"type": "StaticBody2D", "name": "Rock", "props": {"position": [-20, 0], "collision_layer": 32}, "children": [
            {"type": "CollisionPolygon2D", "name": "Poly", "props": {"polygon": [[-4, -4], [4, -4], [0, 4]]}}]}]}})";
    std::vector<std::string> errors, warnings;
    auto scene = PackedScene::compile("test/Room", json, errors, warnings);
    // The message is evaluated only when the check fails, so errors[0] is not read from an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    root()->add_child(scene->instance());
    tick();
    auto* trigger = root()->get_node_as<Area2D>("Room/Trigger");
    ASSERT_NE(trigger, nullptr);
    auto bodies = trigger->get_overlapping_bodies();
    ASSERT_EQ(bodies.size(), 2u);
    auto* crate = root()->get_node_as<CollisionShape2D>("Room/Crate/Shape");
    EXPECT_EQ(std::dynamic_pointer_cast<RectangleShape2D>(crate->get_shape())->get_extents(), Vector2(6, 6));
}

TEST_F(PhysicsNodes, BodiesFollowMovesOfTheirOwnAndOfTheirParents) {
    auto* carrier = root()->add_new<engine::Node2D>("Carrier");
    auto* crate = with_shape(carrier->add_new<StaticBody2D>("Crate"), std::make_shared<CircleShape2D>(4));
    auto* loose = with_shape(root()->add_new<StaticBody2D>("Loose"), std::make_shared<CircleShape2D>(4));
    PhysicsSpace& space = *crate->get_space();
    // Names the one body found at a point. A count other than one is returned as text, so a failed
    // check shows whether the body was missing or doubled.
    auto at = [&](Vector2 p) -> std::string {
        auto hits = space.intersect_point(p, QueryFilter{});
        if (hits.size() != 1) return std::to_string(hits.size()) + " hits";
        return hits[0].collider == crate->get_collider() ? "Crate"
                                                         : (hits[0].collider == loose->get_collider() ? "Loose" : "?");
    };
    crate->set_position({10, 0});
    loose->set_position({300, 0});
    tick();
    EXPECT_EQ(at({10, 0}), "Crate");
    EXPECT_EQ(at({300, 0}), "Loose");
    // Crate's own position is still {10, 0}, so it must now be found at {110, 100}.
    carrier->set_position({100, 100});  // only the parent moves
    tick();
    EXPECT_EQ(at({110, 100}), "Crate");
    crate->set_as_toplevel(true);  // now placed by its own transform alone
    tick();
    EXPECT_EQ(at({10, 0}), "Crate");
    crate->set_as_toplevel(false);
    tick();
    EXPECT_EQ(at({110, 100}), "Crate");
    // Moved away and back between steps: where it is at the step counts.
    loose->set_position({300, 200});
    tick();
    EXPECT_EQ(at({300, 200}), "Loose");
    loose->set_position({200, 0});
    loose->set_position({300, 0});
    tick();
    EXPECT_EQ(at({300, 0}), "Loose");
    // The radius grows from 4 to 8, so a point 6 px from the centre is hit only if the scale
    // reached the space. Turning a circle changes nothing.
    loose->set_rotation(0.5);
    loose->set_scale({2, 2});
    tick();
    EXPECT_EQ(at({306, 0}), "Loose");  // the circle doubled in size
}

// A paused tree passes no physics time, even to bodies and areas that process under the
// pause: a rigid body keeps its place, an area reports nobody entering until the pause ends.
TEST_F(PhysicsNodes, PausedTreeDoesNotStepTheWorld) {
    auto* area = with_shape(root()->add_new<Area2D>("Trigger"), std::make_shared<CircleShape2D>(24));
    watch(area);
    auto* shard = with_shape(root()->add_new<RigidBody2D>("Shard"), std::make_shared<CircleShape2D>(4));
    shard->set_gravity_scale(0);
    shard->set_position({400, 0});
    shard->apply_central_impulse({60, 0});
    // Both nodes keep processing under the pause, so their standing still has to come from the
    // world not being stepped.
    for (Node* n : {static_cast<Node*>(area), static_cast<Node*>(shard)}) n->set_pause_mode(PauseMode::PROCESS);
    tick();
    const Vector2 before = shard->get_position();
    ASSERT_GT(before.x, 400);
    // Added after the tick and placed inside the area, so its entry is still due when the pause
    // begins.
    auto* walker = with_shape(root()->add_new<KinematicBody2D>("Walker"), std::make_shared<CircleShape2D>(6));
    walker->set_position({0, 5});

    tree.set_pause(true);
    for (int i = 0; i < 10; ++i) eng.step_ticks(1);
    EXPECT_EQ(shard->get_position(), before);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(area->overlaps_body(walker));

    tree.set_pause(false);
    eng.step_ticks(1);
    EXPECT_GT(shard->get_position().x, before.x);
    EXPECT_EQ(log, (std::vector<std::string>{"body_entered Walker"}));
}

// A scene change takes the old scene's areas away in silence: an exit handler would otherwise
// run against a world being torn down. The body they overlapped lives on outside the scene.
TEST_F(PhysicsNodes, AreasOfAChangedSceneStaySilent) {
    // The player hangs under the root and not under the scene, so the scene change leaves it
    // alone.
    auto* player = with_shape(root()->add_new<KinematicBody2D>("Player"), std::make_shared<CircleShape2D>(6));
    auto scene = std::make_unique<Node>();
    scene->set_name("Room");
    auto* area = with_shape(scene->add_new<Area2D>("Trigger"), std::make_shared<CircleShape2D>(24));
    watch(area);
    tree.set_current_scene(std::move(scene));
    tick();
    ASSERT_EQ(log, (std::vector<std::string>{"body_entered Player"}));

    log.clear();
    auto next = std::make_unique<Node>();
    next->set_name("NextRoom");
    tree.change_scene_to(std::move(next));
    // Several steps, so that a late exit signal would also show up in the log.
    eng.step_ticks(3);
    ASSERT_EQ(tree.get_current_scene()->get_name(), "NextRoom");
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_TRUE(player->is_inside_tree());
}

// Nor does the teardown of the whole tree fire area signals.
TEST(PhysicsTeardown, AreasStaySilentWhenTheTreeGoes) {
    register_physics_types();
    // Declared outside the block, because the handlers refer to it and it must outlive the engine
    // destroyed there.
    int signals_seen = 0;
    {
        Engine eng;
        Node* root = eng.tree().get_root();
        with_shape(root->add_new<KinematicBody2D>("Player"), std::make_shared<CircleShape2D>(6));
        auto* area = with_shape(root->add_new<Area2D>("Trigger"), std::make_shared<CircleShape2D>(24));
        for (const char* sig : {physics::signals::BODY_ENTERED, physics::signals::BODY_EXITED})
            area->connect_fn(sig, nullptr, [&signals_seen](const Variant*, int) { ++signals_seen; });
        eng.tree().physics_tick(1.0 / 60.0);
        // The one entry proves that the overlap exists. Without it, silence during teardown would
        // prove nothing.
        ASSERT_EQ(signals_seen, 1);
    }
    EXPECT_EQ(signals_seen, 1);
}
