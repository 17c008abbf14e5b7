// The game from the title to the farm, played through the input map.
#include "game/actors/player/Vessa.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"
#include "game/scenes/World.hpp"
#include "tests/support/game_run.hpp"

namespace {

using engine::Vector2;

bool visible(GameRun& run, const char* path) {
    auto* c = run.ui() ? run.ui()->get_node_as<engine::CanvasItem>(path) : nullptr;
    return c && c->is_visible_in_tree();
}

// Title, start menu, the first slot (empty), the intro, the world.
::testing::AssertionResult new_game(GameRun& run) {
    run.begin_step("0 title to world");
    if (auto r = run.await("title", [&] { return run.scene_path() == game::ui::START_SCREEN_SCENE; }, 60); !r)
        return r;
    run.wait(1);
    run.tap("ui_cancel");
    if (auto r = run.await("start menu", [&] { return visible(run, "StartMenu"); }, 5); !r) return r;
    run.tap("ui_accept");
    run.tap("ui_down");
    run.tap("ui_accept");
    if (auto r = run.await("intro", [&] { return run.scene_path() == game::ui::INTRO_SCENE; }, 5); !r) return r;
    if (auto r = run.await("world", [&] { return run.scene_path() == game::ui::WORLD_SCENE && run.player(); }, 30); !r)
        return r;
    return run.await("her input free", [&] { return !run.player()->inputlock; }, 10);
}

TEST(Slice, TitleToTheFarm) {
    GameRun run;
    ASSERT_TRUE(new_game(run));
    EXPECT_EQ(run.room(), "ISL_Start");
    run.begin_step("1 walk east");
    ASSERT_TRUE(run.walk("ISL_Start", {{212, 128}, {440, 128}}));
    EXPECT_EQ(run.room(), "FRM_Side");
}

}  // namespace
