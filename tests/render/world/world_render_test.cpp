// The world as the player sees it, on the GL device: a room started by itself shows its floor.
#include <filesystem>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_server.hpp"
#include "engine/scene/engine.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/support/gl_test_context.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace engine;
using namespace engine::render;

// Fixture that runs the game on the suite's GL device. SetUp points process-wide services such as
// the user folder, the settings and the render server at this test; TearDown drops the engine and
// then resets them, so that the next test in the process starts afresh.
class WorldRender : public GLSuite {
protected:
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "No window with an OpenGL 3.3 core context; run render tests under xvfb-run.";
        ASSERT_NE(device_, nullptr);
        log::set_level(log::Level::ERROR);
        std::filesystem::create_directories(dir_.file("user"));
        fs::set_user_data_dir(dir_.file("user"));
        register_all_types();
        ResourceLoader::set_data_roots({VESSA_BUILD_ASSET_DIR, VESSA_SOURCE_ASSET_DIR});
        ResourceLoader::clear_cache();
        ProjectSettings::reset();
        RenderServer::reset();
        // The server takes ownership of what it is given, so it gets a wrapper around device_ and
        // not device_ itself, which belongs to the suite.
        RenderServer::set_device(std::make_unique<BorrowedDevice>(device_));
        eng = std::make_unique<Engine>();
        game::register_game_types();
        game::add_singletons(eng->tree());
    }
    void TearDown() override {
        // The engine goes first, while the services its nodes may use are still set up. When an
        // assertion in SetUp has failed, eng is null and this does nothing.
        eng.reset();
        RenderServer::reset();
        ProjectSettings::reset();
        fs::set_user_data_dir("");
        ResourceLoader::clear_cache();
        log::set_level(log::Level::INFO);
    }
    std::unique_ptr<Engine> eng;
    TempDir dir_;
};

TEST_F(WorldRender, ARoomStartedByItselfShowsItsFloor) {
    ASSERT_EQ(game::start_scene(eng->tree(), "scenes/FRM_Side"), Error::OK);
    // 240 ticks are 4 s of game time at 60 ticks a second, enough for the transition lock checked
    // below to be released.
    for (int i = 0; i < 240; ++i) eng->step(Engine::TICK);
    game::World* world = game::WorldManager::get().get_world();
    ASSERT_NE(world, nullptr);
    ASSERT_FALSE(world->is_transition_locked());
    RenderServer::draw_frame(eng->tree().get_root(), 1.0 / 60);
    Image img = RenderServer::capture_frame();
    // Ungraded, the ground colour sums to (168 + 160 + 96) / 255, about 1.66; black gives 0, so
    // the limit of 0.5 leaves room for the grading.
    const Color c = img.get_pixel(img.get_width() / 2, img.get_height() / 4);  // above her, on the floor
    // The farm's ground colour, #a8a060, as graded by the start gradient: not the black of a
    // covered screen.
    EXPECT_GT(c.r + c.g + c.b, 0.5) << c.r << " " << c.g << " " << c.b;
}

}  // namespace
