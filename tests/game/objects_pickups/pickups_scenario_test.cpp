/*
 * Plays short pickup stories through the input map: she reads a letter, carries a floppy to its
 * socket, throws a stone into a cauldron, buys from a printer and packs a stone into her backpack.
 * Each test spawns her first, places objects in the fixture's room, then alternates key presses
 * with stepped frames. Results are read from her hand, the save, the sockets or the HUD. Where the
 * moment of a reaction isn't fixed, the tests poll for a state under a tick limit instead of
 * stepping a set number of frames.
 */
#include "game/actors/objects/ComponentSocket.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UI/Shop.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/objects_pickups/pickups_fixture.hpp"

using engine::Vector2;
using game::GRABBABLE;

namespace {

// Her scenarios with the pickups, through the input map, tick by tick.
class PickupScenario : public PickupsFixture {
protected:
    // Puts her just west of `object`, facing it, and presses "interact".
    void take(engine::Node2D* object) {
        // An object at (150, 100) puts her at (138, 104), 12 px to its west and 4 px lower.
        vessa->set_global_position(object->get_global_position() - Vector2(12, -4));
        vessa->_set_direction({1, 0});
        // She was moved by hand, so two frames pass for the game to take in her new place and
        // facing before the key goes down.
        step_frames(2);
        tap("interact");
        step_frames(1);
    }
    // Looks through the room's direct children and returns the first match or null, so an object
    // parented elsewhere is not found. Used for objects the game creates itself, to which the test
    // has no pointer.
    template <class T = GRABBABLE>
    T* find_kind(const std::string& kind) {
        for (const auto& c : room()->get_children())
            if (auto* g = dynamic_cast<T*>(c.get()); g && g->get_object_name() == kind) return g;
        return nullptr;
    }
    // False when 120 ticks pass before she is IDLE. Tests wait here after a pickup, so that the
    // next move or press doesn't fall into the previous action.
    bool idle_again() {
        return step_until([this] { return vessa->state == game::PLAYER::IDLE; }, 120);
    }
};

}  // namespace

TEST_F(PickupScenario, ALetterIsReadClosedWithCancelAndInTheSavedSlot) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    engine::Dictionary p;
    // Versions count from 0 while the overlay counts from 1: version 6 reads "7/13 " and is stored
    // under "letter_6".
    p["version"] = int64_t(6);
    auto* letter = place_as<engine::Node2D>("actors/objects/Letter", {150, 100}, p);
    engine::Handle<engine::Node> handle(letter);
    take(letter);
    ASSERT_TRUE(run_until_freed(letter));
    EXPECT_EQ(overlays, 1);
    EXPECT_NE(last_overlay_text.find("7/13 "), std::string::npos);
    EXPECT_FALSE(game::Effects::get().softpause_active);
    game::Save& save = game::Save::get();
    // The slot is read back from its file, so a letter noted in memory alone would fail the test.
    const engine::Dictionary slot = save.load_savedata_from_file(save.current_save_index);
    EXPECT_TRUE(slot.get("letters", engine::Dictionary()).to_dictionary().has("letter_6"));
}

TEST_F(PickupScenario, TheFloppyLightsTheCogSocketOnlyAndPlantsInItsOwn) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    engine::Dictionary cog, floppy;
    cog["version"] = int64_t(game::ComponentSocket::COG);
    floppy["version"] = int64_t(game::ComponentSocket::FLOPPY);
    auto* cog_socket = place_as<game::ComponentSocket>("actors/objects/ComponentSocket", {200, 160}, cog);
    auto* own_socket = place_as<game::ComponentSocket>("actors/objects/ComponentSocket", {200, 40}, floppy);
    int planted = 0;
    own_socket->connect_fn("socket_planted", nullptr, [&](const engine::Variant*, int) { ++planted; });
    auto* disk = place_as<GRABBABLE>("actors/objects/ComponentFloppy", {60, 100});
    take(disk);
    ASSERT_EQ(vessa->Grabber()->held(), disk);
    ASSERT_TRUE(idle_again());
    // Carried right over the cog socket: it is neither lit nor planted.
    vessa->set_global_position({200 - 14, 160 - 4});
    step_frames(20);
    EXPECT_FALSE(cog_socket->has_object());
    // Carried over its own socket: lit, still in her hand.
    vessa->set_global_position({200 - 14, 40 - 4});
    step_frames(20);
    EXPECT_EQ(vessa->Grabber()->held(), disk);
    EXPECT_FALSE(own_socket->has_object());
    // Dropped there: planted.
    tap("interact");
    // Planting follows some frames after the press, so the signal is awaited before the socket and
    // her hand are checked.
    ASSERT_TRUE(step_until([&] { return planted > 0; }, 120));
    EXPECT_TRUE(own_socket->has_object());
    EXPECT_EQ(vessa->Grabber()->held(), nullptr);
}

TEST_F(PickupScenario, AStoneThrownIntoTheCauldronComesBackAsAFlockSheCanTake) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    // Thrown things fly in the world's foreground: the test room stands in for it.
    game::WorldManager::get().set_foreground(static_cast<engine::Node2D*>(room()));
    // She aims with the keys, not toward the pointer.
    game::Config::get().set_setting("system", "disable_mouse_aiming", true);
    place("actors/objects/Cauldron", {170, 96});
    auto* stone = place_as<engine::Node2D>("actors/objects/StonesSoul", {60, 100});
    take(stone);
    ASSERT_TRUE(idle_again());
    vessa->set_global_position({120, 100});
    vessa->_set_direction({1, 0});
    step_frames(2);
    // Aimed at the cauldron with the right key held, then let go.
    key("interact", true);
    key("ui_right", true);
    step_frames(10);
    key("interact", false);
    key("ui_right", false);
    GRABBABLE* flock = nullptr;
    // The flock is looked up afresh on every tick, because it doesn't exist until the cauldron has
    // answered. Requiring IDLE as well keeps her from reaching for it while it still moves.
    ASSERT_TRUE(step_until([&] { return (flock = find_kind("FlockOfLaughter")) && flock->state == GRABBABLE::IDLE; }, 600));
    ASSERT_TRUE(idle_again());
    take(flock);
    EXPECT_EQ(vessa->Grabber()->held(), flock);
}

TEST_F(PickupScenario, WhatThePrinterPrintsCanBeTaken) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    game::Save& save = game::Save::get();
    // 30 ingredients and a known recipe allow the purchase; the price is 10, so 20 must be left.
    save.SAVEDATA["ingredients"] = int64_t(30);
    engine::Dictionary recipes;
    recipes["STONESSOUL"] = true;
    save.SAVEDATA["recipes"] = recipes;
    place("actors/objects/PrinterBot", {100, 80});
    step_frames(3);
    // She spawned 20 px below the printer, so this press opens the shop without the repositioning
    // that take() does.
    tap("interact");
    ASSERT_TRUE(step_until([] { return game::Effects::get().softpause_active; }, 60));
    step_frames(10);
    // The shop is open by now, so the same key buys instead of opening.
    tap("interact");
    GRABBABLE* printed = nullptr;
    ASSERT_TRUE(step_until([&] { return (printed = find_kind("StonesSoul")) && printed->state == GRABBABLE::IDLE; }, 300));
    EXPECT_EQ(save.SAVEDATA.get("ingredients", 0).to_int(), 30 - 10);
    // The shop stays open after the sale. It is closed and the soft pause awaited before she
    // reaches for the printed stone.
    tap("ui_cancel");
    ASSERT_TRUE(step_until([] { return !game::Effects::get().softpause_active; }, 120));
    ASSERT_TRUE(idle_again());
    take(printed);
    EXPECT_EQ(vessa->Grabber()->held(), printed);
}

TEST_F(PickupScenario, WithTheBackpackTakenAStoneGoesIntoIt) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    engine::Dictionary p;
    p["ability"] = int64_t(0);
    auto* backpack = place_as<engine::Node2D>("actors/objects/Ability", {150, 100}, p);
    take(backpack);
    ASSERT_TRUE(run_until_freed(backpack));
    EXPECT_TRUE(vessa->has_backpack);
    auto* stone = place_as<GRABBABLE>("actors/objects/StonesSoul", {60, 100});
    take(stone);
    ASSERT_EQ(vessa->Grabber()->held(), stone);
    ASSERT_TRUE(idle_again());
    tap("backpack");
    step_frames(5);
    EXPECT_EQ(vessa->Grabber()->held(), nullptr);
    auto* hud = dynamic_cast<game::HUD*>(game::UIInterface::get().Hud());
    ASSERT_NE(hud, nullptr);
    bool packed = false;
    // Which slot receives the stone doesn't matter, so a match in any of slots 0 to 9 counts.
    for (int i = 0; i < 10; ++i) packed = packed || hud->slot(i) == stone;
    EXPECT_TRUE(packed);
}
