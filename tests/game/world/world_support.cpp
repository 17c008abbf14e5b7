/*
 * Builds and tears down a complete game world for the tests, with small substitutes for the player
 * and the interface. The constructor points the engine at a scratch data folder, registers the
 * types and swaps the interface singleton; start_world() then loads the world scene, and the
 * stepping helpers move it on frame by frame. Much of the state is global, such as the resource
 * cache, project settings and input, so the destructor puts it back for the next test. Data files
 * must be written before the scene that uses them is loaded.
 */
#include "tests/game/world/world_fixture.hpp"

#include "engine/physics/collision_shape_2d.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/support/action_keys.hpp"
#include "tests/support/game_data.hpp"

VREGISTER(TestWalker)
VREGISTER(TestExit)
VREGISTER(TestHudPart)

void TestHudPart::bind(engine::ClassBuilder<TestHudPart>& b) {
    // The strings are the names under which the methods are reached by name, so they must stay
    // equal to the names the world uses.
    b.method("set_vignette", &TestHudPart::set_vignette);
    b.method("draw_map", &TestHudPart::draw_map);
}

void TestExit::bind(engine::ClassBuilder<TestExit>& b) {
    b.field("is_outside", &TestExit::is_outside);
    b.method("fly_in", &TestExit::fly_in);
}

// Without mask bit 0 the walker would pass through walls.
void TestWalker::self_ready() {
    inputlock = false;
    set_collision_mask_bit(0, true);
}

void TestWalker::_physics_process(double) { move_and_slide(get_velocity() * WALK_SPEED); }

TestUI::~TestUI() { game::Singletons::remove<game::UIInterface>(*this); }

void TestUI::add_player_ui_entites() {
    ++adds;
    // If the scene cannot be loaded or instanced, map_ stays empty and the fixture's map() returns
    // null.
    auto scene = engine::PackedScene::load("global/UI/Map/Map");
    if (scene)
        if (auto node = scene->instance()) map_ = tree_.get_root()->add_child(std::move(node));
    auto hud = std::make_unique<engine::Node>();
    hud->set_name("Hud");
    hud->add_new<TestHudPart>("Vignette");
    hud->add_new<TestHudPart>("Minimap");
    hud_ = tree_.get_root()->add_child(std::move(hud));
}

void TestUI::remove_player_ui_entites() {
    // The handles are checked first because a node may be absent or already freed; resetting them
    // allows a later add to start afresh.
    if (engine::Node* m = map_.get()) m->free();
    if (engine::Node* h = hud_.get()) h->free();
    map_.reset();
    hud_.reset();
}

namespace {
// Takes the place of the player's scene under the same path, with a circle of radius 4 as her
// collision shape.
constexpr const char* WALKER_SCENE = R"({"root": {"type": "TestWalker", "name": "Vessa", "children": [
  {"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "CircleShape2D", "radius": 4}}}]}})";
}

WorldFixture::WorldFixture(bool with_audio) {
    namespace stdfs = std::filesystem;
    data_dir = root_.file("data");
    stdfs::create_directories(root_.file("user"));
    stdfs::create_directories(data_dir);
    engine::log::set_level(engine::log::Level::WARNING);
    engine::register_all_types();
    engine::fs::set_user_data_dir(root_.file("user"));
    // The scratch folder is passed as the first root, so a file written there hides the one of the
    // same path in the real data.
    std::vector<std::string> roots = game_data_roots({data_dir});
    engine::ResourceLoader::set_data_roots(roots);
    engine::ResourceLoader::clear_cache();
    engine::ProjectSettings::reset();
    engine::os::set_os_name("X11");
    engine::RenderServer::reset();
    eng = std::make_unique<engine::Engine>();
    if (with_audio) {
        engine::PlatformOptions options;
        options.headless = true;
        options.data_roots = roots;
        engine::platform_start(*eng, options);
    }
    game::register_game_types();
    // The test types must be known before a scene names them; the walker's scene has TestWalker as
    // its root type.
    TestWalker::static_class_info();
    TestExit::static_class_info();
    TestHudPart::static_class_info();
    write_data("actors/player/Vessa.json", WALKER_SCENE);
    game::add_singletons(tree());
    // The test interface stands in for the real one, which stays in the tree unreached.
    if (game::UIInterface* real = game::Singletons::find<game::UIInterface>())
        game::Singletons::remove<game::UIInterface>(*real);
    // Added only after the real interface has been removed, so that a lookup of UIInterface finds
    // the test one.
    ui = std::make_unique<TestUI>(tree());
    game::Singletons::add<game::UIInterface>(*ui);
}

WorldFixture::~WorldFixture() {
    engine::Input::get().reset();
    // The interface goes before the engine because it holds a reference to the engine's tree.
    ui.reset();
    eng.reset();
    engine::RenderServer::reset();
    engine::ProjectSettings::reset();
    engine::os::set_os_name("");
    engine::log::set_level(engine::log::Level::INFO);
    engine::fs::set_user_data_dir("");
    engine::ResourceLoader::clear_cache();
    engine::ResourceLoader::set_data_roots({});
}

void WorldFixture::write_data(const std::string& path, const std::string& text) const {
    std::string file = data_dir + "/" + path;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the cache is cleared.
    std::ofstream(file, std::ios::binary) << text;
    engine::ResourceLoader::clear_cache();
}

void WorldFixture::use_her() {
    // With the scratch copy gone, the search reaches the real scene in the next root.
    std::filesystem::remove(data_dir + "/actors/player/Vessa.json");
    engine::ResourceLoader::clear_cache();
}

game::World* WorldFixture::start_world() {
    auto scene = engine::PackedScene::load(game::WorldManager::WORLD_SCENE);
    if (!scene) return nullptr;
    auto node = scene->instance();
    // The pointer is taken before the move, since node is empty afterwards. The result is null if
    // the root is not a World.
    auto* w = dynamic_cast<game::World*>(node.get());
    tree().set_current_scene(std::move(node));
    return w;
}

bool WorldFixture::step_until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        eng->step(engine::Engine::TICK);
    }
    // One more check after the last step: a limit of 600 gives up to 600 steps and 601 checks.
    return done();
}

void WorldFixture::step_frames(int n) {
    for (int i = 0; i < n; ++i) eng->step(engine::Engine::TICK);
}

void WorldFixture::send(const engine::InputEventPtr& e) { send_event(tree(), e); }

void WorldFixture::key(const std::string& action, bool pressed) { send_action_key(tree(), action, pressed); }

void WorldFixture::tap(const std::string& action, int hold_frames) {
    key(action, true);
    step_frames(hold_frames);
    key(action, false);
}

bool WorldFixture::settle(int limit) {
    // A frame runs first so that a transition just requested can begin; a world that does not
    // exist yet counts as not settled.
    step_frames(1);
    return step_until([this] { return world() && !world()->is_transition_locked(); }, limit);
}

game::World* WorldFixture::world() const { return game::WorldManager::get().get_world(); }
game::MAP* WorldFixture::map() const { return ui ? dynamic_cast<game::MAP*>(ui->Map()) : nullptr; }
game::PLAYER* WorldFixture::player() const { return game::WorldManager::get().get_player(); }
