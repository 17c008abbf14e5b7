/*
 * Checks what a save station, a save statue and a mailbox record when the player touches them, and
 * when such a touch leads to a real save. The tests call the trigger handlers directly, then
 * compare the save data, TEMPDATA and a running count of save_completed signals. That count rises
 * only after SavePoints::begin() has connected it and is not reset within a test, so the expected
 * numbers are totals.
 */
#include <filesystem>

#include "engine/render/sprite.hpp"
#include "game/actors/objects/DialogTrigger.hpp"
#include "game/actors/objects/InteractionTrigger.hpp"
#include "game/actors/objects/Mailbox.hpp"
#include "game/actors/objects/SaveStation.hpp"
#include "game/actors/objects/SaveStatue.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/ROOM.hpp"
#include "tests/game/objects_mechanisms/mechanisms_fixture.hpp"

using engine::Vector2;

namespace {

class SavePoints : public MechanismsFixture {
protected:
    void begin() {
        MechanismsFixture::begin();
        game::Save::get().connect_fn("save_completed", nullptr, [this](const engine::Variant*, int) { ++saves; });
    }
    // Returned by value, yet the station test writes through the result, so the tests rely on it
    // sharing its entries with TEMPDATA.
    engine::Dictionary temp() const { return game::Save::get().TEMPDATA; }
    // Waiting comes first: a count read while a write is still under way could miss a save.
    int landed_saves() {
        game::Save::get().wait_for_writes();
        return saves;
    }
    int saves = 0;
};

TEST_F(SavePoints, AStationSavesItsSpawnInsideAndClearsTheRunsCheckpoint) {
    begin();
    auto* station =
        place<game::SaveStation>("actors/objects/SaveStation", vessa->get_global_position() + Vector2(0, -40));
    // These values start out different from what the save should leave, so an untouched one cannot
    // pass.
    temp().set("start_position", Vector2(500, 500));
    game::Save::get().SAVEDATA.set("save_is_outside", true);
    vessa->health = 1;
    station->_on_InteractionTrigger_trigger_activated(nullptr, vessa);
    EXPECT_EQ(landed_saves(), 1);
    EXPECT_EQ(game::Save::get().SAVEDATA.get("saveposition"),
              engine::Variant(station->get_global_position() + Vector2(0, 10)));
    EXPECT_EQ(game::Save::get().SAVEDATA.get("save_is_outside"), engine::Variant(false));
    EXPECT_EQ(temp().get("start_position"), engine::Variant(Vector2(0, 0)));
    EXPECT_EQ(vessa->health, vessa->max_health);

    vessa->state = game::PLAYER::PUPPET;
    station->_on_InteractionTrigger_trigger_activated(nullptr, vessa);
    EXPECT_EQ(landed_saves(), 1) << "a puppet does not save";
}

TEST_F(SavePoints, AStatueSavesOnceUntilItLeavesTheScreenAndAPuppetOnlyRecordsItsMarker) {
    begin();
    game::ROOM* room = current_room();
    ASSERT_NE(room, nullptr);
    std::set<std::string> ids;
    game::SaveStatue* statue = nullptr;
    for (int i = 0; i < 40; ++i) {
        if (statue) statue->free();
        statue = place_in_room<game::SaveStatue>("actors/objects/SaveStatue", room, {60, 60});
        step_frames(2);
        ids.insert(statue->get_node_as<game::DialogTrigger>("DialogTrigger")->dialogid);
    }
    for (const std::string& id : ids)
        EXPECT_TRUE(id.size() == 12 && id.rfind("SAVESTATUE_", 0) == 0 && id[11] >= '0' && id[11] <= '7') << id;
    EXPECT_GT(ids.size(), 3u) << "the line is chosen anew at each placement";
    EXPECT_EQ(statue->room_name, room->get_name());
    const Vector2 respawn = statue->get_global_position() + Vector2(-10, 4);
    EXPECT_EQ(statue->respawn_position, respawn);

    vessa->state = game::PLAYER::PUPPET;
    vessa->health = 1;
    statue->_on_AreaTrigger_trigger_activated(nullptr, vessa);
    EXPECT_EQ(landed_saves(), 0);
    EXPECT_EQ(vessa->health, vessa->max_health);
    // A puppet's touch records the statue's own position, not the respawn point, which lies (-10,
    // 4) from it.
    EXPECT_EQ(savedata("savepoints").get(room->get_name()), engine::Variant(statue->get_global_position()));
    EXPECT_NE(temp().get("start_position"), engine::Variant(respawn));

    // Leaving the screen arms the statue again, so the next touch counts as a fresh one whatever
    // the puppet's touch left behind.
    statue->_on_VisibilityNotifier2D_screen_exited();
    vessa->state = game::PLAYER::IDLE;
    statue->_on_AreaTrigger_trigger_activated(nullptr, vessa);
    EXPECT_EQ(landed_saves(), 1);
    EXPECT_EQ(temp().get("start_position"), engine::Variant(respawn));
    EXPECT_EQ(temp().get("save_is_outside"), engine::Variant(true));
    statue->_on_AreaTrigger_trigger_activated(nullptr, vessa);
    EXPECT_EQ(landed_saves(), 1) << "a second touch while on screen only heals";
    statue->_on_VisibilityNotifier2D_screen_exited();
    statue->_on_AreaTrigger_trigger_activated(nullptr, vessa);
    EXPECT_EQ(landed_saves(), 2);
}

TEST_F(SavePoints, AMailboxFirstTouchPutsItsRoomOnTheMapWithoutSaving) {
    begin();
    game::ROOM* room = current_room();
    auto* box = place_in_room<game::Mailbox>("actors/objects/Mailbox", room, {300, 60});
    auto* use = box->get_node_as<game::InteractionTrigger>("InteractionTrigger");
    auto* sprite = box->get_node_as<engine::Sprite>("Sprite");
    EXPECT_FALSE(use->get_collision_layer_bit(11)) << "not usable before the first touch";
    EXPECT_EQ(sprite->get_frame(), 0);
    box->_on_AreaTrigger_trigger_activated(nullptr, vessa);
    EXPECT_EQ(savedata("teleporters").get(room->get_name()), engine::Variant(box->get_global_position()));
    EXPECT_EQ(landed_saves(), 0) << "the entry is written with the next save";
    // This layer bit makes the mailbox usable. It may come some ticks after the touch, so it is
    // polled.
    ASSERT_TRUE(step_until([&] { return use->get_collision_layer_bit(11); }, 120));
    EXPECT_EQ(sprite->get_frame(), 1);
    box->free();

    // No tick runs before the checks, so a mailbox whose room is already recorded is usable and on
    // frame 1 from its placement.
    auto* again = place_in_room<game::Mailbox>("actors/objects/Mailbox", room, {300, 60});
    EXPECT_TRUE(again->get_node_as<game::InteractionTrigger>("InteractionTrigger")->get_collision_layer_bit(11));
    EXPECT_EQ(again->get_node_as<engine::Sprite>("Sprite")->get_frame(), 1);
}

}  // namespace
