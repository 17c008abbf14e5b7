/*
 * Walks the game's own player scene out of one room and into the next. The test waits for the
 * spawn to release her input, moves her beside the opening listed between the two rooms, then
 * holds the right key until the map names the new room for her position. At the end the world
 * manager must still hand out the same player object.
 */
#include "engine/input/input.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"
#include "tests/game/world/world_tables.hpp"

namespace {

using engine::Vector2;

// The world as the player meets it: her own scene, not the test walker.
class PlayerWorld : public WorldFixture {
protected:
    PlayerWorld() { use_her(); }
};

TEST_F(PlayerWorld, SheWalksFromTheStartIslandIntoTheFarm) {
    ASSERT_NE(start_world(), nullptr);
    ASSERT_TRUE(settle());
    auto* vessa = dynamic_cast<game::Vessa*>(player());
    ASSERT_NE(vessa, nullptr);
    ASSERT_TRUE(step_until([&] { return !vessa->inputlock; }, 600)) << "the spawn hands over";
    const OpeningRow* opening = nullptr;
    for (const OpeningRow& o : opening_table())
        if (std::string(o.a) == "ISL_Start" && std::string(o.b) == "FRM_Side") opening = &o;
    ASSERT_NE(opening, nullptr);
    // Starting 24 units left of the opening means that walking right has to pass through it.
    const Vector2 start = opening->world - Vector2(24, 0);
    vessa->set_global_position(start);
    ASSERT_TRUE(world()->transition_to_room(start, game::Effects::TELEPORT));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(step_until([&] { return !vessa->softpause && vessa->state == game::PLAYER::IDLE; }, 600));
    engine::Input::get().action_press("ui_right");
    const bool crossed =
        step_until([&] { return map()->get_room_name_from_position(vessa->get_global_position()) == "FRM_Side"; }, 600);
    // Released before the result is checked, since Input is a singleton that would keep the key
    // held.
    engine::Input::get().action_release("ui_right");
    EXPECT_TRUE(crossed) << "stuck at " << vessa->get_global_position().x << ", " << vessa->get_global_position().y;
    ASSERT_TRUE(settle());
    EXPECT_EQ(game::WorldManager::get().get_player(), vessa);
}

}  // namespace
