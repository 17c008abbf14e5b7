#pragma once
// The road from the title into the farm, as the scripted run plays it: pieces that the
// scenarios and the play benchmark share.
#include <string>
#include <vector>

#include "engine/core/vector2.hpp"
#include "tests/support/game_run.hpp"

// Whether the interface's node at `path` is shown.
bool ui_visible(GameRun& run, const char* path);
// Title, start menu, the first slot (empty), the intro (skipped once its opening is over), the
// world; done when her input is free after the get-up.
::testing::AssertionResult new_game(GameRun& run);
// From the world through the pause menu's Exit and its confirmation to the title, then the
// first slot (saved) into the world again.
::testing::AssertionResult title_and_load(GameRun& run);

// An opening between two rooms: its point on the edge of each, local to that room.
struct Opening {
    const char* a;
    engine::Vector2 in_a;
    const char* b;
    engine::Vector2 in_b;
};
// The openings between the start island and the farm rooms.
const std::vector<Opening>& farm_openings();
// From the hub of `from` through the opening into `to`, to 24 px inside it; fails unless she
// then stands inside `to` with the transition over.
::testing::AssertionResult cross(GameRun& run, const std::string& from, const std::string& to);
// The machine's activation opens the gate on the greenhouse's east exit ("open_dfs_gates");
// walks that skip the machine raise that event themselves (with the greenhouse loaded), then
// wait for the gate to open.
::testing::AssertionResult open_dfs_gate(GameRun& run);
// Every opening of `farm_openings()` walked both ways (the DFS gate opened first), starting in FRM_Greenhouse and
// ending there: twelve crossings.
::testing::AssertionResult farm_tour(GameRun& run);
// Waits for the pickup ceremony that a use() began and closes its text (dialogs()) until the
// soft pause is off again.
::testing::AssertionResult pickup_ceremony(GameRun& run);
// The road's steps 1 and 2: after the get-up, invincible (the allowed cheat), east into the
// farm, through the farmhouse door to the backpack, taken with its ceremony; she stands in
// FRM_Entrance.
::testing::AssertionResult take_backpack(GameRun& run);
// Step 3: from the hall to the silo for the fire and to the greenhouse for the cog, each
// picked up and packed; she stands in FRM_Greenhouse.
::testing::AssertionResult collect_components(GameRun& run);

// True when the title's start menu has its Exit focused (a confirm there ends the game).
bool quit_focused(GameRun& run);
