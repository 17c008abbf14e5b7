/*
 * Checks the machines that hand out objects, and the nightstand with its letter list. The small
 * printer is driven by calling its trigger handler directly, with the ingredients and the drop
 * table set beforehand so that the result of a pull is known. The large printer is tested from the
 * shop's purchase signal onward, following the printed object to its end marker. Results show in
 * the ingredients, the assigned animation, the object's state and position, and the soft pause.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/DropEmitter.hpp"
#include "game/actors/objects/Nightstand.hpp"
#include "game/actors/objects/PrinterBot.hpp"
#include "game/actors/objects/PrinterBotSmall.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/LetterList.hpp"
#include "game/global/UI/Shop.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/objects_pickups/pickups_fixture.hpp"

using engine::Vector2;
using game::GRABBABLE;
using game::PrinterBotSmall;

namespace {

class PrinterTest : public PickupsFixture {
protected:
    void set_ingredients(int64_t n) { game::Save::get().SAVEDATA["ingredients"] = n; }
    int64_t ingredients() { return game::Save::get().SAVEDATA.get("ingredients", 0).to_int(); }
    // Reads the assigned animation, which still names the last one after it has ended. Empty when
    // the node has no player.
    std::string playing(engine::Node* owner) {
        auto* anim = owner->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
        return anim ? anim->get_assigned_animation() : std::string();
    }
    // Plain areas on the carried objects' layer, lying in front of the machine.
    void litter(int n, Vector2 at) {
        // Integer division lays them out in rows of six, 1 px apart: 17 areas fill two rows and
        // put five in a third, the last at offset (4, 2).
        for (int i = 0; i < n; ++i) add_throwable(at + Vector2(i % 6, i / 6), false);
    }
};

}  // namespace

TEST_F(PrinterTest, SmallPrinterTakesExactlyItsPriceAndRefusesWhenPoorOrCrowded) {
    struct Case {
        const char* what;
        int64_t have, price;
        int lying;
        bool pays;
    };
    // Each limit is tested on both sides: 2 against a price of 3 is refused and 3 accepted, 16
    // objects lying about are tolerated and 17 are not.
    const Case cases[] = {
        {"one short", 2, 3, 0, false},
        {"exactly the price", 3, 3, 0, true},
        {"sixteen lying", 5, 1, 16, true},
        {"seventeen lying", 5, 1, 17, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The machines stand 300 px apart, at x 200, 500, 800 and 1100, so the litter of one case
        // doesn't crowd the next.
        const Vector2 at(200.0 + 300 * n++, 100);
        engine::Dictionary p;
        p["item_price"] = c.price;
        auto* bot = place_as<PrinterBotSmall>("actors/objects/PrinterBotSmall", at, p);
        ASSERT_NE(bot, nullptr);
        bot->drops = engine::Dictionary();
        // With a single entry in the table the draw can't vary, so a paid pull ends in "loose"
        // each time.
        bot->drops["nothing"] = int64_t(1);
        litter(c.lying, at + Vector2(-3, 24));
        set_ingredients(c.have);
        step_frames(3);
        bot->_on_InteractionTrigger_trigger_activated(nullptr, nullptr);
        // A paid pull takes the exact price, so 3 - 3 leaves 0 and 5 - 1 leaves 4; a refused one
        // leaves the sum untouched.
        EXPECT_EQ(ingredients(), c.pays ? c.have - c.price : c.have);
        EXPECT_EQ(playing(bot), c.pays ? "loose" : "expensive");
    }
}

TEST_F(PrinterTest, SmallPrinterDropsAboveAWallBelowIt) {
    const Vector2 at(200, 100);
    // A wall whose top is 20 px below the machine's ray.
    add_box(at + Vector2(0, 20 + 8), {40, 8}, 0);
    auto* bot = place_as<PrinterBotSmall>("actors/objects/PrinterBotSmall", at);
    ASSERT_NE(bot, nullptr);
    step_frames(3);
    auto* emitter = bot->get_node_as<game::DropEmitter>("DropEmitter");
    ASSERT_NE(emitter, nullptr);
    double deepest = 0;
    for (int pull = 0; pull < 20; ++pull) {
        // The ingredients are refilled before each pull, so that no pull is refused for want of
        // money and leaves the emitter unmoved.
        set_ingredients(10);
        bot->drops = engine::Dictionary();
        bot->drops["nothing"] = int64_t(1);
        bot->_on_InteractionTrigger_trigger_activated(nullptr, nullptr);
        // Keeping the largest y of 20 pulls makes the upper bound hold for every one of them, not
        // just the last.
        deepest = std::max(deepest, emitter->get_position().y);
    }
    // The wall's top lies at 28 - 8 = 20 below the machine, so a limit of 15 keeps the emitter 5
    // px above it. The small addend absorbs rounding.
    EXPECT_LE(deepest, 15.0 + 1e-9);
    EXPECT_GE(deepest, 6.0);
}

TEST_F(PrinterTest, SmallPrinterThrowsItsWinningsDownWithinOneRadian) {
    const Vector2 at(200, 100);
    game::WorldManager::get().set_foreground(static_cast<engine::Node2D*>(room()));
    auto* bot = place_as<PrinterBotSmall>("actors/objects/PrinterBotSmall", at);
    ASSERT_NE(bot, nullptr);
    step_frames(3);
    std::set<engine::Node*> seen;
    // Objects already present are noted first, so that they aren't counted as winnings.
    for (engine::Node* n : tree().get_nodes_in_group("grabbables")) seen.insert(n);
    int won = 0;
    for (int pull = 0; pull < 12; ++pull) {
        SCOPED_TRACE(pull);
        set_ingredients(1);
        bot->drops = engine::Dictionary();
        bot->drops["StonesSoul"] = int64_t(1);
        bot->_on_InteractionTrigger_trigger_activated(nullptr, nullptr);
        EXPECT_EQ(playing(bot), "win");
        step_frames(1);
        for (engine::Node* n : tree().get_nodes_in_group("grabbables")) {
            // insert() reports false for a node already in the set, which leaves just the objects
            // this pull produced.
            if (!seen.insert(n).second) continue;
            auto* stone = dynamic_cast<GRABBABLE*>(n);
            ASSERT_NE(stone, nullptr);
            ++won;
            // The angle is measured from straight down, and its absolute value allows one radian,
            // about 57 degrees, to either side.
            EXPECT_LE(std::abs(stone->direction.angle_to(Vector2(0, 1))), 1.0 + 1e-9);
        }
        // Cleared away, so that the machine never counts them as a crowd.
        for (engine::Node* n : seen)
            if (auto* g = dynamic_cast<GRABBABLE*>(n)) g->queue_free();
        step_frames(1);
        // The freed objects' addresses must be forgotten too: a later stone could be allocated at
        // one of them and be skipped as already seen.
        seen.clear();
    }
    EXPECT_EQ(won, 12);
}


TEST_F(PrinterTest, PrintedObjectsMoveBetweenTheMarkersWhereverThePrinterStands) {
    engine::Dictionary recipes = section("recipes");
    game::Save::get().SAVEDATA["recipes"] = recipes;
    recipes["STONESSOUL"] = true;
    // The printer's parent is away from the origin: the markers are world positions.
    engine::Node* holder = add_room("FRM_Printer");
    // add_room() returns the foreground, so its parent is the room to shift. A printer that
    // confused local with world positions would put the object (120, 60) away from its marker.
    static_cast<engine::Node2D*>(holder->get_parent())->set_position({120, 60});
    auto* printer = place_as<game::PrinterBot>("actors/objects/PrinterBot", {40, 40}, {}, holder);
    ASSERT_NE(printer, nullptr);
    step_frames(3);
    auto* shop = printer->get_node_as<game::Shop>("Shop");
    ASSERT_NE(shop, nullptr);
    auto made = engine::PackedScene::load("actors/objects/StonesSoul")->instance();
    // The unique_ptr gives up ownership here, because the printer's handler puts the object into
    // the tree. The parent check after the signal confirms that it landed beside the printer.
    auto* item = static_cast<GRABBABLE*>(made.release());
    shop->emit_signal(game::Shop::ITEM_PURCHASED, static_cast<engine::Object*>(item));
    ASSERT_EQ(item->get_parent(), holder);
    const Vector2 start = printer->get_node_as<engine::Node2D>("StartPosition")->get_global_position();
    const Vector2 end = printer->get_node_as<engine::Node2D>("EndPosition")->get_global_position();
    EXPECT_EQ(item->get_global_position(), start);
    EXPECT_EQ(item->get_z_index(), 10);
    // After 62 frames the move is over: the object has changed to DROP and its z-index is back
    // from 10 to 0.
    step_frames(62);
    EXPECT_EQ(item->state, GRABBABLE::DROP);
    EXPECT_EQ(item->get_z_index(), 0);
    EXPECT_LT((item->get_global_position() - end).length(), 2.0);
}

TEST_F(PrinterTest, NightstandShowsItsOpenFrameWhileTheLetterListIsOpen) {
    auto* stand = place_as<game::Nightstand>("actors/objects/Nightstand", {100, 100});
    ASSERT_NE(stand, nullptr);
    step_frames(2);
    auto* sprite = stand->get_node_as<engine::Sprite>("Sprite");
    EXPECT_EQ(sprite->get_frame(), 0);
    stand->_on_InteractionTrigger_trigger_activated(nullptr, nullptr);
    EXPECT_EQ(sprite->get_frame(), 1);
    EXPECT_TRUE(game::Effects::get().softpause_active);
    step_frames(5);
    stand->get_node_as<game::LetterList>("LetterList")->deactivate();
    // Closing takes time, so the frame and the soft pause are checked after 60 frames and not
    // right after the call.
    step_frames(60);
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_FALSE(game::Effects::get().softpause_active);
}
