/*
 * Supplies the bodies and scene helpers that the carried-object tests build on. The bind functions
 * register operations under string names, and the bodies count or record the calls for the tests
 * to read back. The fixture's builders configure a node while it is still detached and then move
 * it into add_child, so the tree owns it and the test keeps only a plain pointer. They go through
 * foreground(), which starts the world on first use, so a test need not start it itself before
 * placing things.
 */
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

VREGISTER(TestCarrier)
VREGISTER(TestVictim)
VREGISTER(TestPlayer)
VREGISTER(TestDog)

namespace {

// The caller owns the detached node and hands it to add_child. The shape resource itself is
// shared, so it lives as long as a node refers to it.
std::unique_ptr<engine::CollisionShape2D> circle(double r) {
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto c = std::make_shared<engine::CircleShape2D>();
    c->set_radius(r);
    shape->set_shape(c);
    return shape;
}

}  // namespace

void TestCarrier::bind(engine::ClassBuilder<TestCarrier>& b) {
    b.field("state", &TestCarrier::state);
    // The trailing list supplies a default argument: a call without a direction arrives as the
    // zero vector, which drop() turns into the facing.
    b.method("drop", &TestCarrier::drop, {engine::Vector2()});
    b.method("aim", &TestCarrier::aim);
    // `throw` is a C++ keyword, so the method carries an underscore while its bound name does not.
    b.method("throw", &TestCarrier::throw_);
    b.method("idle", &TestCarrier::idle);
    b.method("heal", &TestCarrier::heal);
    b.method("refresh_light", &TestCarrier::refresh_light);
    b.method("boost_speed", &TestCarrier::boost_speed);
}

TestCarrier::TestCarrier() {
    set_name("Carrier");
    set_collision_layer(1u << 5);
    set_collision_mask(1);
    add_child(circle(4));
}

// Counts the call even with an empty hand. `held` is cleared before the object is touched, so
// anything its drop calls back into already finds the hand empty. The carrier's position is
// applied after the reparent, because the object's own position was relative to the hand. Dropping
// with {0, 3} passes {0, 1} on.
void TestCarrier::drop(engine::Vector2 d) {
    ++drops;
    game::GRABBABLE* object = held;
    held = nullptr;
    if (!object) return;
    if (d.length_squared() == 0) d = facing;
    const engine::Vector2 at = get_global_position();
    object->reparent(get_parent(), false);
    object->set_global_position(at);
    object->get_dropped(d.normalized());
}

// Records the request even when it is refused, so `heals` counts attempts, not successes. Health
// is capped: from 2 of 4, an amount of 5 gives 4 and true, and the next call gives false.
bool TestCarrier::heal(int64_t amount) {
    heals.push_back(int(amount));
    if (health >= max_health) return false;
    health = std::min(max_health, health + int(amount));
    return true;
}

bool TestCarrier::refresh_light() {
    ++refreshes;
    if (light_full) return false;
    light_full = true;
    return true;
}

// `object` must not be null. The position is zeroed last, since it counts from the carrier only
// once the carrier is the parent; zeroed earlier, it would be relative to the old one.
void TestCarrier::hold(game::GRABBABLE* object) {
    held = object;
    object->get_grabbed(this);
    object->reparent(this, false);
    object->set_position({});
}

void TestPlayer::bind(engine::ClassBuilder<TestPlayer>& b) {
    b.method("drop", &TestPlayer::drop, {engine::Vector2()});
    b.method("throw", &TestPlayer::throw_);
    b.method("aim", &TestPlayer::aim);
    b.method("idle", &TestPlayer::idle);
    b.method("heal", &TestPlayer::heal);
    b.method("refresh_light", &TestPlayer::refresh_light);
    b.method("boost_speed", &TestPlayer::boost_speed);
}

void TestDog::bind(engine::ClassBuilder<TestDog>& b) {
    b.method("set_leash", &TestDog::set_leash);
    b.method("set_leash_point", &TestDog::set_leash_point);
}

// Grabs in the same order as TestCarrier::hold, but the player keeps no pointer to the object. Its
// drop() only counts, so the object stays its child until the test or the object itself changes
// that.
TestPlayer* CarriedFixture::player_holding(game::GRABBABLE* object, engine::Vector2 at) {
    auto p = std::make_unique<TestPlayer>();
    p->set_position(at);
    p->set_collision_mask(1);
    p->add_child(circle(4));
    auto* player = foreground()->add_child(std::move(p));
    object->get_grabbed(player);
    object->reparent(player, false);
    object->set_position({});
    return player;
}

void TestVictim::bind(engine::ClassBuilder<TestVictim>& b) { b.method("get_hurt", &TestVictim::get_hurt); }

void TestVictim::get_hurt(double damage, engine::Node* attacker, engine::Vector2 direction) {
    hurts.push_back({damage, attacker, direction});
}

CarriedFixture::CarriedFixture() {
    TestCarrier::static_class_info();
    TestVictim::static_class_info();
    TestPlayer::static_class_info();
    TestDog::static_class_info();
}

// Only a found foreground is remembered. After a failed start, or with no WorldManager, the result
// is null and the next call tries again.
engine::Node2D* CarriedFixture::foreground() {
    if (foreground_) return foreground_;
    if (!start_world()) return nullptr;
    settle();
    game::WorldManager* wm = game::WorldManager::try_get();
    foreground_ = wm ? wm->get_foreground() : nullptr;
    return foreground_;
}

std::unique_ptr<game::GRABBABLE> CarriedFixture::make(const std::string& kind) {
    // A bare name such as "Toms" becomes "actors/objects/Toms"; a name with a slash is taken as
    // the whole path.
    const std::string path = kind.find('/') == std::string::npos ? "actors/objects/" + kind : kind;
    auto scene = engine::PackedScene::load(path);
    if (!scene) return nullptr;
    std::unique_ptr<engine::Node> node = scene->instance();
    // The type is checked while `node` still owns the instance, so a scene of another class is
    // destroyed here and not leaked. After the check the static cast is valid.
    if (!dynamic_cast<game::GRABBABLE*>(node.get())) return nullptr;
    return std::unique_ptr<game::GRABBABLE>(static_cast<game::GRABBABLE*>(node.release()));
}

game::GRABBABLE* CarriedFixture::place(const std::string& kind, engine::Vector2 at, engine::Node* parent) {
    std::unique_ptr<game::GRABBABLE> object = make(kind);
    if (!object) return nullptr;
    if (!parent) parent = foreground();
    if (!parent) return nullptr;
    // Positioned before it enters the tree, so code that runs on entry already finds the object in
    // its place.
    object->set_position(at);
    return parent->add_child(std::move(object));
}

engine::Node* CarriedFixture::wall(engine::Vector2 c, engine::Vector2 e, int bit, double rotation) {
    auto body = std::make_unique<engine::StaticBody2D>();
    body->set_collision_layer(1u << bit);
    body->set_collision_mask(0);
    body->set_position(c);
    body->set_rotation(rotation);
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto rect = std::make_shared<engine::RectangleShape2D>();
    rect->set_extents(e);
    shape->set_shape(rect);
    body->add_child(std::move(shape));
    // Without a foreground the wall goes under the tree's root.
    engine::Node* parent = foreground() ? static_cast<engine::Node*>(foreground()) : tree().get_root();
    return parent->add_child(std::move(body));
}

TestCarrier* CarriedFixture::carrier(engine::Vector2 at) {
    auto c = std::make_unique<TestCarrier>();
    c->set_position(at);
    return foreground()->add_child(std::move(c));
}

TestVictim* CarriedFixture::victim(engine::Vector2 at) {
    auto v = std::make_unique<TestVictim>();
    v->set_name("Victim");
    v->set_collision_layer(1u << 7);
    v->set_collision_mask(1);
    v->set_position(at);
    v->add_child(circle(6));
    auto box = std::make_unique<game::Hurtbox>();
    // The hurt box shares the body's layer and radius but has an empty mask: others can find it,
    // while it looks for nothing itself.
    box->set_name("Hurtbox");
    box->set_collision_layer(1u << 7);
    box->set_collision_mask(0);
    box->add_child(circle(6));
    v->add_child(std::move(box));
    return foreground()->add_child(std::move(v));
}
