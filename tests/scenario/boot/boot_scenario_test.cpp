/*
 * Boots the whole game without a window, once as the desktop and once as the console, and checks
 * what happens on the way to the title scene. A test may first put its own data files in a
 * temporary folder, then boots under a chosen OS name, hooks itself into signals, frames or the
 * log, and steps the engine until the title is current. The OS name, settings, data roots and
 * resource cache are process-wide, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/canvas/node2d.hpp"
#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/screen_environment.hpp"
#include "engine/scene/engine.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Effects.hpp"
#include "game/global/EffectsCache.hpp"
#include "game/global/Loader.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

constexpr int TICK_LIMIT = 600;  // 10 s of game time; the boot takes well under 2 s

// The game as the executable starts it, headless: the platform, the singletons, the boot
// screen as the first scene; a fresh user data folder and an extra data folder a test fills.
class BootScenario : public ::testing::TestWithParam<const char*> {
protected:
    BootScenario() {
        namespace stdfs = std::filesystem;
        stdfs::create_directories(root_.file("user"));
        stdfs::create_directories(root_.file("data"));
        engine::log::set_level(engine::log::Level::WARNING);
        engine::fs::set_user_data_dir(root_.file("user"));
        engine::ProjectSettings::reset();
        engine::ResourceLoader::clear_cache();
    }
    // Destroys the engine before resetting the globals it runs on. The globals outlive the
    // fixture, so whatever a test or boot() set has to be undone here.
    ~BootScenario() override {
        eng.reset();
        engine::os::set_os_name("");
        engine::ProjectSettings::reset();
        engine::log::set_level(engine::log::Level::INFO);
        engine::fs::set_user_data_dir("");
        engine::ResourceLoader::clear_cache();
        engine::ResourceLoader::set_data_roots({});
    }

    // Puts a file under the test's data folder: "scenes/FRM_Side.json" lands in data/scenes/, with
    // missing parent folders created. The temporary stream closes at the end of its statement, so
    // the text is on disk on return. Call it before boot(), so that the file is there when the
    // game starts.
    void write_data(const std::string& path, const std::string& text) const {
        std::string file = root_.file("data/" + path);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Starts the game in a fixed order: OS name, engine, platform, game types, singletons, first
    // scene. The name comes first because the boot takes a different path on the console, and the
    // types are registered before any scene is made from them.
    void boot(const char* os_name) {
        engine::os::set_os_name(os_name);
        eng = std::make_unique<engine::Engine>();
        engine::PlatformOptions po;
        po.headless = true;
        // The test's own folder heads the list, followed by the built assets, where that macro is
        // defined, and the source assets.
        po.data_roots = {root_.file("data")};
#ifdef VESSA_BUILD_ASSET_DIR
        po.data_roots.push_back(VESSA_BUILD_ASSET_DIR);
#endif
        po.data_roots.push_back(VESSA_SOURCE_ASSET_DIR);
        ASSERT_EQ(engine::platform_start(*eng, po), engine::Error::OK);
        game::register_game_types();
        game::add_singletons(eng->tree());
        ASSERT_EQ(game::start_first_scene(eng->tree()), engine::Error::OK);
    }

    bool at_title() const {
        engine::Node* scene = eng->tree().get_current_scene();
        return scene && scene->get_filename() == game::InitScreen::TITLE_SCENE;
    }
    // Runs ticks until the title scene is current; the number of ticks, or -1 at the limit.
    int run_to_title() {
        // The check comes before the step, so the result is the number of steps run: a title that
        // appears during the 90th step gives 90. The check after the loop covers one that appears
        // during the last step.
        for (int tick = 0; tick < TICK_LIMIT; ++tick) {
            if (at_title()) return tick;
            // The console boot waits for every room scene to load on the loader's thread: give
            // it wall time, as frames paced by the display would.
            if (game::Loader* loader = game::Loader::try_get(); loader && loader->get_queue_size() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            eng->step(engine::Engine::TICK);
        }
        return at_title() ? TICK_LIMIT : -1;
    }

    game::Singletons::Scope singletons;  // dropped after the engine
    std::unique_ptr<engine::Engine> eng;

private:
    // Declared last, so it is the first member destroyed; by then the destructor's body has
    // already dropped the engine that used the folder.
    TempDir root_;
};

}  // namespace

TEST_P(BootScenario, BootsWarmsUpAndReachesTheTitle) {
    boot(GetParam());
    engine::AudioServer* audio = engine::AudioServer::try_get();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->is_bus_mute(0)) << "the boot screen mutes the master bus";
    game::Effects& fx = game::Effects::get();
    game::EffectsCache* cache = fx.get_effects_cache();
    ASSERT_NE(cache, nullptr);
    // Recorded at the moment the warm-up ends, because the mute is lifted again by the time the
    // title is reached.
    bool warmed_up_while_covered = false;
    cache->connect_fn(game::EffectsCache::ALL_EFFECTS_FINISHED, cache, [&](const engine::Variant*, int) {
        auto* fade = fx.get_node_as<engine::CanvasItem>("Fade");
        warmed_up_while_covered = audio->is_bus_mute(0) && fade && fade->is_visible() && fade->get_modulate().a > 0.99;
    });

    const int ticks = run_to_title();
    ASSERT_GE(ticks, 0) << "no title scene within " << TICK_LIMIT << " ticks";
    // At 60 ticks a second the one-second warm-up alone takes about 60 ticks; a smaller count
    // would mean that it was cut short or skipped.
    EXPECT_GT(ticks, 60) << "the covering and the one-second warm-up come first";
    EXPECT_TRUE(warmed_up_while_covered);
    EXPECT_FALSE(audio->is_bus_mute(0)) << "unmuted once the warm-up has ended";
    const auto& env = engine::RenderServer::get_environment();
    ASSERT_NE(env, nullptr);
    EXPECT_TRUE(env->glow_enabled);
    EXPECT_EQ(cache->get_position(), engine::Vector2(-60000, -60000));
    EXPECT_FALSE(cache->is_visible());
}

INSTANTIATE_TEST_SUITE_P(DesktopAndConsole, BootScenario, ::testing::Values("X11", "NX"));

// The warm-up draws every effect shader once, and the player sees none of it: in every frame
// it draws, an opaque rectangle over the whole view comes after the last of its squares.
TEST_F(BootScenario, TheWarmUpIsDrawnUnderTheCover) {
    boot("X11");
    game::EffectsCache* cache = game::Effects::get().get_effects_cache();
    ASSERT_NE(cache, nullptr);
    // Ids are kept instead of node pointers, so comparing them with a draw command's item never
    // touches a node that may be gone by then.
    std::vector<engine::ObjectID> squares;
    for (engine::Node* child : cache->get_children_list()) squares.push_back(child->get_instance_id());
    auto is_square = [&](engine::ObjectID id) {
        return std::find(squares.begin(), squares.end(), id) != squares.end();
    };
    // True when a command surely hides everything drawn before it. A rectangle with a material is
    // refused, since its shader may change the vertex alpha tested here, and one without vertices
    // would pass the alpha loop untested.
    auto covers_the_view = [](const engine::DrawList& list, const engine::DrawCommand& c) {
        if (c.kind != engine::DrawKind::RECT || c.material || c.vertex_count == 0) return false;
        for (uint32_t v = c.first_vertex; v < c.first_vertex + c.vertex_count; ++v)
            if (list.vertices[v].a < 0.99f) return false;
        // Two opposite corners are enough for a rectangle that stays parallel to the axes; min and
        // max below also handle a mirrored one, whose corners swap sides.
        const engine::Vector2 a = c.transform.xform(c.rect.position);
        const engine::Vector2 b = c.transform.xform(c.rect.position + c.rect.size);
        return std::min(a.x, b.x) <= 0 && std::min(a.y, b.y) <= 0 && std::max(a.x, b.x) >= engine::VIEW_WIDTH &&
               std::max(a.y, b.y) >= engine::VIEW_HEIGHT;
    };
    int frames_with_squares = 0, uncovered = 0;
    eng->add_frame_end_hook([&](double) {
        const engine::DrawList& list = engine::RenderServer::get_last_frame();
        // Later commands paint over earlier ones, so only the last square matters. With squares at
        // 3 and 7, a cover at 5 does not count, while one at 9 does.
        int last_square = -1;
        for (size_t i = 0; i < list.commands.size(); ++i)
            if (is_square(list.commands[i].item)) last_square = int(i);
        // Frames without a square have nothing to hide and are not counted.
        if (last_square < 0) return;
        ++frames_with_squares;
        bool covered = false;
        for (size_t i = size_t(last_square) + 1; i < list.commands.size() && !covered; ++i)
            covered = covers_the_view(list, list.commands[i]);
        if (!covered) ++uncovered;
    });
    ASSERT_GE(run_to_title(), 0);
    // Without this, the check for uncovered frames would also pass if no square had ever been
    // drawn.
    EXPECT_GT(frames_with_squares, 30) << "the warm-up draws for about a second";
    EXPECT_EQ(uncovered, 0) << "frames in which the warm-up squares could be seen";
}

// The console boot queues every room of the parameter file before it goes on. Rooms that have
// a scene are loaded by then; the others are reported and skipped.
TEST_F(BootScenario, TheConsoleLoadsEveryRoomFirst) {
    // NoSuchRoom is listed but gets no scene file, which exercises the path that reports a room
    // and goes on.
    write_data("global/Parameters.json",
               R"({"ROOMS": {"ISL_Start": {}, "FRM_Side": {}, "NoSuchRoom": {}}, "NPCS": {}, "SHOPS": {}})");
    for (const char* room : {"ISL_Start", "FRM_Side"})
        write_data(std::string("scenes/") + room + ".json",
                   std::string(R"({"root": {"type": "Node2D", "name": ")") + room + R"("}})");
    // Capturing starts before the boot so that the first message about caching is caught too.
    engine::log::Capture log;
    boot("NX");
    game::Loader& loader = game::Loader::get();
    ASSERT_GE(run_to_title(), 0);
    EXPECT_TRUE(loader.is_ready("scenes/ISL_Start"));
    EXPECT_TRUE(loader.is_ready("scenes/FRM_Side"));
    // The room that could not be loaded must leave the queue as well, or the boot would go on
    // waiting for it.
    EXPECT_EQ(loader.get_queue_size(), 0);
    EXPECT_TRUE(log.contains("caching room resources ...")) << log.text();
    EXPECT_TRUE(log.contains("scenes/NoSuchRoom")) << "a room without a scene is named";
    EXPECT_TRUE(log.contains("... all room resources cached"));
}

// The counterpart of the console test: ISL_Start stands for the rooms, and must still be unloaded
// when the desktop boot reaches the title.
TEST_F(BootScenario, TheDesktopQueuesNoRoom) {
    boot("X11");
    ASSERT_GE(run_to_title(), 0);
    EXPECT_FALSE(game::Loader::get().is_ready("scenes/ISL_Start"));
}
