// Screenshots of the road for a person to look at: the title, the slot menu, the intro,
// ISL_Start at the wake-up (the HUD stays hidden until she owns the backpack), the pickup
// overlay of the backpack in FRM_Entrance, ISL_Start again with the HUD, the open map and the
// pause menu. Played by the scripted run on the GL device (a hidden window; run it under a
// virtual display), written as PNG into the folder given, three times the game's view size.
//
//     screens <folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/image.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/UI/UINames.hpp"
#include "game/scenes/World.hpp"
#include "tests/support/farm_road.hpp"

namespace {

int failures = 0;

// The GL driver keeps allocations until the process ends in libraries unloaded before the leak
// check runs.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

void check(const ::testing::AssertionResult& r) {
    if (r) return;
    std::fprintf(stderr, "screens: %s\n", r.message());
    ++failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screens <folder for the PNG files>\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(out);
    GameRun::Options o;
    o.gl = true;
    GameRun run(o);
    if (!run.ok()) {
        std::fprintf(stderr, "screens: no GL window could be made; run under a display (xvfb-run)\n");
        return 1;
    }
    auto shot = [&](const char* name) {
        run.frames(2);
        check(run.screenshot((out / (std::string(name) + ".png")).string()));
        std::printf("screens: %s\n", (out / (std::string(name) + ".png")).c_str());
    };

    run.begin_step("title");
    check(run.await(
        "title", [&] { return run.scene_path() == game::ui::START_SCREEN_SCENE; }, 60));
    run.wait(3);
    shot("title");
    run.tap("ui_cancel");
    check(run.await(
        "start menu", [&] { return ui_visible(run, "StartMenu"); }, 5));
    run.tap("ui_accept");
    run.wait(0.5);
    shot("slot_menu");
    run.tap("ui_down");
    run.tap("ui_accept");
    check(run.await(
        "intro", [&] { return run.scene_path() == game::ui::INTRO_SCENE; }, 5));
    run.wait(3);
    shot("intro");
    check(run.await(
        "world", [&] { return run.scene_path() == game::ui::WORLD_SCENE && run.player(); }, 30));
    check(run.await(
        "her input free", [&] { return run.player() && !run.player()->inputlock; }, 10));
    run.wait(1);
    shot("ISL_Start_wake");

    run.begin_step("backpack");
    check(cross(run, "ISL_Start", "FRM_Side"));
    check(cross(run, "FRM_Side", "FRM_Entrance"));
    check(run.walk("FRM_Entrance", {{180, 175}}));
    check(run.face({0, -1}));
    check(run.use());
    run.wait(2.5);
    shot("pickup_overlay");
    check(run.dialogs());

    run.begin_step("back to the island with the HUD");
    check(cross(run, "FRM_Entrance", "FRM_Side"));
    check(cross(run, "FRM_Side", "ISL_Start"));
    check(run.walk("ISL_Start", {{212, 150}}));
    run.wait(1);
    shot("ISL_Start");

    run.begin_step("map and pause menu");
    run.tap("map");
    run.wait(1);
    shot("map");
    run.tap("map");
    run.wait(0.5);
    run.tap("menu");
    run.wait(1);
    shot("pause_menu");
    run.tap("ui_cancel");
    // An error in the log is a fault even when every picture was taken.
    for (const std::string& e : run.errors()) {
        std::fprintf(stderr, "screens: the log says %s\n", e.c_str());
        ++failures;
    }
    return failures ? 1 : 0;
}
