/*
 * Builds a headless engine around one plain room for the player tests, and drives it by fixed
 * ticks and input events. The constructor sets the process-wide state (folders, settings, caches,
 * render server) before it makes the engine, and adds the game's types and singletons after it;
 * the destructor takes this down again so that the next test starts fresh. Tests then fill the
 * room through the spawn and add helpers and move time on by stepping. The throwable and the
 * sleeper defined here record what they were asked to do.
 */
#include <filesystem>

#include "engine/canvas/node2d.hpp"
#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_server.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Save.hpp"
#include "tests/game/player/player_fixture.hpp"
#include "tests/support/action_keys.hpp"
#include "tests/support/game_data.hpp"

VREGISTER(TestThrowable)
VREGISTER(TestSleeper)

void TestSleeper::bind(engine::ClassBuilder<TestSleeper>& b) {
    // Registered by name, so these can be reached through call() without the caller knowing the
    // type.
    b.method("wake_up", &TestSleeper::wake_up);
    b.method("get_hurt", &TestSleeper::get_hurt);
}

void TestThrowable::get_dropped(engine::Vector2 d) {
    ++drops;
    // Read before the base class handles the drop, so it tells how things stood when the call came
    // in.
    dropped_outside_tree = !is_inside_tree();
    GRABBABLE::get_dropped(d);
}

void TestThrowable::self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object) {
    engine::Node* carrier = _grabbed_by.get();
    // With no carrier, or as a plain object, it leaves the event to the base class and counts
    // nothing.
    if (!throwable || !carrier) return GRABBABLE::self_unhandled_input(event, interaction_object);
    if (event.is_action_pressed("interact")) {
        ++aims;
        aiming = true;
        if (engine::Node* guide = get_node_or_null("AimPointer")) guide->call("activate", true);
        carrier->call("aim");
    } else if (event.is_action_released("interact")) {
        ++throws;
        aiming = false;
        if (engine::Node* guide = get_node_or_null("AimPointer")) guide->call("activate", false);
        // The uses are spent before the carrier is told to throw, so code run by that call already
        // finds 0.
        grabbable_uses = 0;
        carrier->call("throw");
    }
}

void TestThrowable::set_direction(engine::Vector2 d) {
    engine::Node* guide = get_node_or_null("AimPointer");
    // The guide may change the direction, and its answer is what the base class gets. When not
    // aiming, or without a guide, d passes through unchanged.
    if (aiming && guide) d = guide->call("aim", d).to_vector2();
    GRABBABLE::set_direction(d);
}

PlayerFixture::PlayerFixture() {
    namespace stdfs = std::filesystem;
    stdfs::create_directories(root_.file("user"));
    engine::log::set_level(engine::log::Level::WARNING);
    engine::register_all_types();
    engine::fs::set_user_data_dir(root_.file("user"));
    std::vector<std::string> roots = game_data_roots();
    engine::ResourceLoader::set_data_roots(roots);
    // The cache is cleared once the roots are set, so nothing loaded by an earlier test in this
    // process is reused.
    engine::ResourceLoader::clear_cache();
    engine::ProjectSettings::reset();
    engine::os::set_os_name("X11");
    engine::RenderServer::reset();
    eng = std::make_unique<engine::Engine>();
    // Headless, with the null audio driver, so that her sound players really play.
    engine::PlatformOptions options;
    options.headless = true;
    options.data_roots = roots;
    engine::platform_start(*eng, options);
    game::register_game_types();
    TestThrowable::static_class_info();
    TestSleeper::static_class_info();
    // The singletons live in the engine's tree, so this has to follow the creation of the engine
    // and the registration of the game's types.
    game::add_singletons(tree());
    auto r = std::make_unique<engine::Node2D>();
    r->set_name("Room");
    room_ = tree().set_current_scene(std::move(r));
}

PlayerFixture::~PlayerFixture() {
    engine::Input::get().reset();
    // The engine goes first, while the settings, folders and caches it was built on are still in
    // place. The temporary folder is a member, so it outlasts this whole body.
    eng.reset();
    engine::RenderServer::reset();
    engine::ProjectSettings::reset();
    engine::os::set_os_name("");
    engine::log::set_level(engine::log::Level::INFO);
    engine::fs::set_user_data_dir("");
    engine::ResourceLoader::clear_cache();
    engine::ResourceLoader::set_data_roots({});
}

game::Vessa* PlayerFixture::spawn(engine::Vector2 at, bool spawned) {
    // Set before the scene is made and added, so she finds the flag when she enters the tree.
    game::Save::get().TEMPDATA["spawn"] = spawned;
    auto scene = engine::PackedScene::load("actors/player/Vessa");
    if (!scene) return nullptr;
    auto node = scene->instance();
    // Gives null if the scene fails to load or its root is not a Vessa, so a caller should check
    // the result.
    vessa = dynamic_cast<game::Vessa*>(node.get());
    if (!vessa) return nullptr;
    vessa->set_position(at);
    room()->add_child(std::move(node));
    step_until([this] { return !vessa->inputlock; }, 300);
    return vessa;
}

void PlayerFixture::add_box(engine::Vector2 center, engine::Vector2 extents, int layer_bit) {
    auto body = std::make_unique<engine::StaticBody2D>();
    body->set_position(center);
    // The bit number becomes a mask: bit 3 gives 1 << 3 = 8. With its own mask at 0 the box looks
    // for nothing itself, and others run into it through its layer.
    body->set_collision_layer(1u << layer_bit);
    body->set_collision_mask(0);
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto rect = std::make_shared<engine::RectangleShape2D>();
    rect->set_extents(extents);
    shape->set_shape(rect);
    body->add_child(std::move(shape));
    room()->add_child(std::move(body));
}

TestThrowable* PlayerFixture::add_throwable(engine::Vector2 at, bool throwable) {
    auto t = std::make_unique<TestThrowable>();
    t->throwable = throwable;
    t->set_position(at);
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto circle = std::make_shared<engine::CircleShape2D>();
    circle->set_radius(4);
    shape->set_shape(circle);
    t->add_child(std::move(shape));
    // The room owns the object; the returned pointer is borrowed and ends with the node.
    return room()->add_child(std::move(t));
}

void PlayerFixture::step_frames(int n) {
    for (int i = 0; i < n; ++i) eng->step(engine::Engine::TICK);
}

bool PlayerFixture::step_until(const std::function<bool()>& done, int limit) {
    // The condition is tested before each step, so one that already holds costs no frame. With a
    // limit of 3 there are at most three steps and four tests, the last one after the final step.
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        eng->step(engine::Engine::TICK);
    }
    return done();
}

void PlayerFixture::send(const engine::InputEventPtr& e) { send_event(tree(), e); }

void PlayerFixture::key(const std::string& action, bool pressed) { send_action_key(tree(), action, pressed); }

void PlayerFixture::tap(const std::string& action, int hold_frames) {
    key(action, true);
    step_frames(hold_frames);
    // No frame follows the release, so a caller sees at once what the event itself did and steps
    // on for the rest. With hold_frames 0 both events fall between the same two frames.
    key(action, false);
}

void PlayerFixture::stick(double x, double y) {
    engine::Input& in = engine::Input::get();
    // The pad is announced once, before its first motion. The two axes go out as separate events,
    // and a later stick(0, 0) is needed to centre them.
    if (!in.is_joy_known(0)) in.joy_connection_changed(0, true, "Test pad", "test");
    send(engine::InputEventJoypadMotion::make(0, 0, x));
    send(engine::InputEventJoypadMotion::make(0, 1, y));
}
