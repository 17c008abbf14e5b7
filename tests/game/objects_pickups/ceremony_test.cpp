/*
 * Plays the ceremonies that start when the player's hand grabs a letter, gift, recipe, ability or
 * petal, and checks the record, text, achievement and save they leave behind. A typical test
 * spawns the player, places the object and calls take(), which grabs it and steps frames until it
 * is freed; the fixture's counters for saves, overlays and dialogs are read afterwards. The save
 * data and those counters outlive a single ceremony, so tests that run several set them back in
 * between. Other tests cover early ends, foreign grabbers and objects that remove themselves
 * because of what the save holds.
 */
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/ABILITY.hpp"
#include "game/actors/objects/Gift.hpp"
#include "game/actors/objects/Letter.hpp"
#include "game/actors/objects/Petal.hpp"
#include "game/actors/objects/RECIPE.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UIInterface.hpp"
#include "tests/game/objects_pickups/pickups_fixture.hpp"

using engine::Dictionary;
using engine::Vector2;

namespace {

class CeremonyTest : public PickupsFixture {
protected:
    void fill(const std::string& name, const std::vector<std::string>& keys) {
        Dictionary d = section(name);
        // The section may not be in the save yet, so the dictionary is stored first. The keys
        // written after that still have to reach the save, which relies on Dictionary copies
        // sharing their contents.
        if (!game::Save::get().SAVEDATA.has(name)) game::Save::get().SAVEDATA[name] = d;
        for (const std::string& k : keys) d[k] = true;
    }
    static std::vector<std::string> numbered(const std::string& stem, int from, int to) {
        std::vector<std::string> keys;
        for (int i = from; i < to; ++i) keys.push_back(stem + std::to_string(i));
        return keys;
    }
    // Grabs the object as her hand does and runs the ceremony to its end.
    void take(engine::Node* object) {
        auto* g = dynamic_cast<game::GRABBABLE*>(object);
        ASSERT_NE(g, nullptr);
        vessa->Grabber()->grab(g);
        // The object is freed when this succeeds, so callers must not use their pointer to it
        // after take().
        ASSERT_TRUE(run_until_freed(object)) << "the ceremony did not end";
    }
};

// One row of the table: fill_section and fill_keys go into the save before the grab, while section
// and key are what the ceremony must add. props are given to the scene as it is placed and pick
// the letter, gift, recipe or ability.
struct CeremonyCase {
    const char* what;
    const char* scene;
    Dictionary props;
    const char* fill_section;
    std::vector<std::string> fill_keys;
    const char* section;
    std::string key;
    const char* achievement;  // expected, or null for none
    bool overlay, dialog;
    const char* text;  // a piece of the overlay's text
    std::string log;   // the developer log line
};

Dictionary props(const char* name, int64_t value) {
    Dictionary d;
    d[name] = value;
    return d;
}

}  // namespace

TEST_F(CeremonyTest, EachKindRecordsShowsSavesOnceAndFreesItself) {
    auto letters_but = [](int missing) {
        std::vector<std::string> keys;
        for (int i = 0; i < 13; ++i)
            if (i != missing) keys.push_back("letter_" + std::to_string(i));
        return keys;
    };
    std::vector<std::string> eleven_gifts = numbered("gift_", 0, 7);
    // Seven keys from 0 to 6 and four from 8 to 11 make eleven, with gift_7 left for the ceremony
    // to add.
    for (const std::string& k : numbered("gift_", 8, 12)) eleven_gifts.push_back(k);
    std::vector<std::string> ten_gifts(eleven_gifts.begin(), eleven_gifts.end() - 1);
    std::vector<std::string> recipes;
    for (size_t i = 0; i < 14; ++i) recipes.emplace_back(game::RECIPE::Recipes[i]);
    // The overlay shows 5/13 for version 4 whatever the record holds: the number is the version
    // plus one, not the count of letters found. The gift rows expect a dialog in place of the
    // overlay and so carry no text.
    const std::vector<CeremonyCase> cases = {
        {"13th letter", "actors/objects/Letter", props("version", 4), "letters", letters_but(4), "letters", "letter_4",
         "ACH_ALL_LETTER", true, false, "5/13 ", "letter letter_4 collected"},
        {"12th letter", "actors/objects/Letter", props("version", 4), "letters", numbered("letter_", 5, 12),
         "letters", "letter_4", nullptr, true, false, "5/13 ", "letter letter_4 collected"},
        // "DFSCustomization" sits in the same record and is no gift.
        {"12th gift", "actors/objects/Gift", props("version", 7), "gifts", eleven_gifts, "gifts", "gift_7",
         "ACH_ALL_GIFTS", false, true, nullptr, "gift Gift collected"},
        {"11th gift", "actors/objects/Gift", props("version", 7), "gifts", ten_gifts, "gifts", "gift_7", nullptr,
         false, true, nullptr, "gift Gift collected"},
        {"15th recipe", "actors/objects/Recipes", props("recipe", 14), "recipes", recipes, "recipes", "LIQUIDFEAR",
         "ACH_ALL_RECIPE", true, false, "[img]global/UI/assets/RECIPE_LIQUIDFEAR.png[/img]",
         "recipe LIQUIDFEAR collected"},
        {"ability", "actors/objects/Ability", props("ability", 1), "abilities", {}, "abilities", "BACKPACK2", nullptr,
         true, false, "Bigger backpack", "ability BACKPACK2 collected"},
    };
    for (const CeremonyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows need a fresh save, since the second letter row would otherwise find letter_4
        // recorded by the first and its object would remove itself.
        game::Save::get().SAVEDATA = game::Save::get()._create_save_dict();
        fill(c.fill_section, c.fill_keys);
        spawn();
        saves = overlays = dialogs = 0;
        last_overlay_text.clear();
        engine::Node* object = place(c.scene, {120, 100}, c.props);
        ASSERT_NE(object, nullptr);
        engine::log::Capture log;
        take(object);
        EXPECT_TRUE(log.contains(c.log)) << log.text();
        EXPECT_TRUE(section(c.section).has(c.key));
        // The four achievements are all compared, so a wrong one fails as well as a missing one.
        // With a null achievement the && stops before a std::string is built from it.
        for (const char* ach : {"ACH_ALL_LETTER", "ACH_ALL_GIFTS", "ACH_ALL_RECIPE", "ACH_ALL_PETALS"})
            EXPECT_EQ(achieved(ach), c.achievement && std::string(c.achievement) == ach) << ach;
        EXPECT_EQ(landed_saves(), 1);
        EXPECT_EQ(overlays > 0, c.overlay);
        EXPECT_EQ(dialogs > 0, c.dialog);
        if (c.text) {
            EXPECT_NE(last_overlay_text.find(c.text), std::string::npos) << last_overlay_text;
        }
        // What the ceremony changed for its show has to be undone by its end: the soft pause is
        // off, her drawing order is 0 and her hand is empty.
        EXPECT_FALSE(game::Effects::get().softpause_active);
        EXPECT_EQ(vessa->get_z_index(), 0);
        EXPECT_EQ(vessa->Grabber()->held(), nullptr);
        vessa->free();
        vessa = nullptr;
    }
}

TEST_F(CeremonyTest, PetalRaisesMaximumHealthAndFillsIt) {
    engine::Node* foreground = add_room("FRM_Petals");
    // Three petals and five from the start make eleven; the next brings the eighth petal.
    for (int64_t start : {int64_t(4), int64_t(11)}) {
        // Start 4 ends at 5 and earns nothing; start 11 ends at 12, the value from which the
        // achievement is expected.
        SCOPED_TRACE(start);
        game::Save::get().SAVEDATA = game::Save::get()._create_save_dict();
        game::Save::get().SAVEDATA["max_health"] = start;
        spawn();
        // With 1 health, a petal that raised the maximum without healing her would show: from
        // start 4 she must end at 5 of 5.
        vessa->health = 1;
        landed_saves();  // the earlier case's save lands before the count starts again
        saves = 0;
        engine::Node* petal = place("actors/objects/Petal", {120, 100}, {}, foreground);
        engine::log::Capture log;
        take(petal);
        EXPECT_TRUE(log.contains("petal FRM_Petals collected")) << log.text();
        EXPECT_TRUE(section("objects").has("FRM_Petals/Petal"));
        EXPECT_EQ(game::Save::get().SAVEDATA.get("max_health", 0).to_int(), start + 1);
        EXPECT_EQ(vessa->max_health, start + 1);
        EXPECT_EQ(vessa->health, start + 1);
        EXPECT_EQ(achieved("ACH_ALL_PETALS"), start + 1 >= 12);
        EXPECT_EQ(landed_saves(), 1);
        EXPECT_GT(dialogs, 0);
        vessa->free();
        vessa = nullptr;
    }
    // Its key recorded, the room's petal does not come back.
    engine::Handle<engine::Node> again(place("actors/objects/Petal", {120, 100}, {}, foreground));
    // The save of the last pass is still in place and holds FRM_Petals/Petal. The petal gets two
    // frames to remove itself, and the handle stays valid to ask when it has.
    step_frames(2);
    EXPECT_EQ(again.get(), nullptr);
}

TEST_F(CeremonyTest, MapsOpenTheMapOnTheirLayerAndBossAbilitiesStartTheExplosionsAfterTheSave) {
    struct Case {
        int64_t ability;
        bool map_open;
        int layer;
        bool explosions;
    };
    // Abilities 10 and 8 open the map on different layers; 0 does neither, and its layer of -1 is
    // not compared; 3 sets off the explosions.
    const Case cases[] = {{10, true, game::MAP::CORE, false},
                          {8, true, game::MAP::CENTER, false},
                          {0, false, -1, false},
                          {3, false, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        game::Save::get().SAVEDATA = game::Save::get()._create_save_dict();
        spawn();
        int explosions = 0, saves_before_explosion = -1;
        const uint64_t id = game::Effects::get().connect_fn(
            "event_triggered", nullptr, [&](const engine::Variant* args, int) {
                if (args[0].to_string() == "airship_explosions_start") {
                    ++explosions;
                    // Counts the saves at the moment of the event: 1 means that the ceremony had
                    // saved before the explosions began, an order which a count taken at the end
                    // could not show.
                    saves_before_explosion = landed_saves();
                }
            });
        landed_saves();  // the earlier case's save lands before the count starts again
        saves = 0;
        engine::Node* ability = place("actors/objects/Ability", {120, 100}, props("ability", c.ability));
        take(ability);
        auto* map = dynamic_cast<game::MAP*>(game::UIInterface::get().Map());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->is_visible(), c.map_open);
        EXPECT_EQ(tree().is_paused(), c.map_open);
        if (c.map_open) {
            EXPECT_EQ(map->get_layer(), c.layer);
        }
        EXPECT_EQ(explosions, c.explosions ? 1 : 0);
        if (c.explosions) {
            EXPECT_EQ(saves_before_explosion, 1);
        }
        // The handler captures this pass's locals by reference, so it has to be disconnected
        // before they go out of scope.
        game::Effects::get().disconnect_id("event_triggered", id);
        // An open map keeps the tree paused, and the third row expects it unpaused, so the map is
        // closed before the next pass.
        if (c.map_open) map->_on_Exit_pressed();
        step_frames(2);
        vessa->free();
        vessa = nullptr;
    }
}

TEST_F(CeremonyTest, AnAbilityWorksRightAfterItsCeremony) {
    spawn();
    TestThrowable* heavy = add_throwable({120, 100}, false);
    heavy->is_heavy = true;
    vessa->grab(heavy);
    // Without BONEROOT she cannot hold a heavy object. The same grab works below once ability 3
    // has been taken, with the same player and no reload in between.
    EXPECT_EQ(vessa->Grabber()->held(), nullptr);
    vessa->idle();
    take(place("actors/objects/Ability", {120, 100}, props("ability", 3)));
    EXPECT_TRUE(section("abilities").has("BONEROOT"));
    vessa->idle();
    vessa->grab(heavy);
    EXPECT_EQ(vessa->Grabber()->held(), heavy);
}

TEST_F(CeremonyTest, OtherGrabbersRunNoCeremonyAndAGiftOnlyTurnsUngrabbable) {
    spawn();
    engine::Node2D tree_stand_in;
    auto* letter = place_as<game::Letter>("actors/objects/Letter", {120, 100}, props("version", 2));
    auto* gift = place_as<game::Gift>("actors/objects/Gift", {130, 100}, props("version", 2));
    ASSERT_TRUE(letter && gift);
    // get_grabbed is called directly with a plain node, so her Grabber plays no part and the
    // ceremony must not start.
    letter->get_grabbed(&tree_stand_in);
    gift->get_grabbed(&tree_stand_in);
    step_frames(60);
    EXPECT_TRUE(letter->can_get_grabbed);
    EXPECT_FALSE(gift->can_get_grabbed);
    EXPECT_FALSE(game::Effects::get().softpause_active);
    EXPECT_FALSE(section("letters").has("letter_2"));
    EXPECT_FALSE(section("gifts").has("gift_2"));
}

TEST_F(CeremonyTest, ObjectsWithRecordedKeysOrBadNumbersRemoveThemselves) {
    game::Save::get().SAVEDATA["letters"] = [] {
        Dictionary d;
        d["letter_3"] = true;
        return d;
    }();
    section("gifts")["gift_5"] = true;
    section("abilities")["BONEROOT"] = true;
    section("recipes")["ANTLER"] = true;
    struct Case {
        const char* scene;
        const char* property;
        int64_t value;
        bool stays;
    };
    // The removed rows are of two sorts: keys recorded above, where ability 3 is BONEROOT and
    // recipe 3 is ANTLER, and numbers out of range. Letters run from 0 to 12, gifts and eyeballs
    // from 0 to 11, abilities from 0 to 10 and recipes from 0 to 14.
    const Case cases[] = {
        {"actors/objects/Letter", "version", 3, false},   {"actors/objects/Letter", "version", 4, true},
        {"actors/objects/Letter", "version", 13, false},  {"actors/objects/Letter", "version", -1, false},
        {"actors/objects/Gift", "version", 5, false},     {"actors/objects/Gift", "version", 12, false},
        {"actors/objects/EyeballObject", "version", 12, false}, {"actors/objects/EyeballObject", "version", 11, true},
        {"actors/objects/Ability", "ability", 3, false},  {"actors/objects/Ability", "ability", 11, false},
        {"actors/objects/Ability", "ability", 4, true},   {"actors/objects/Recipes", "recipe", 3, false},
        {"actors/objects/Recipes", "recipe", 15, false},  {"actors/objects/Recipes", "recipe", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.property + " " + std::to_string(c.value));
        engine::Handle<engine::Node> node(place(c.scene, {100, 100}, props(c.property, c.value)));
        step_frames(2);
        EXPECT_EQ(node.get() != nullptr, c.stays);
        if (node.get()) node.get()->free();
    }
}

TEST_F(CeremonyTest, ARecipesPageShowsItsPictureOnlyWhenTheFileExists) {
    auto packed = engine::PackedScene::load("actors/objects/Recipes");
    ASSERT_TRUE(packed);
    std::unique_ptr<engine::Node> node = packed->instance();
    auto* card = dynamic_cast<game::RECIPE*>(node.get());
    ASSERT_NE(card, nullptr);
    card->set_recipe(5);
    const std::string with = card->page_text();
    EXPECT_NE(with.find("[img]global/UI/assets/RECIPE_TITANSEYE.png[/img] "), std::string::npos) << with;
    // The same page where no picture can be found: the text stays, the image goes.
    const std::vector<std::string> roots = engine::ResourceLoader::get_data_roots();
    TempDir empty;
    engine::ResourceLoader::set_data_roots({empty.path()});
    const std::string without = card->page_text();
    // The data roots are global, so they are put back straight after the single call that needs
    // the empty directory; later lookups would search there too.
    engine::ResourceLoader::set_data_roots(roots);
    EXPECT_EQ(without.find("[img]"), std::string::npos) << without;
    // The whole string is compared, so the four line breaks must stay even when the picture is
    // dropped.
    EXPECT_EQ(without, "[center]" + engine::TranslationServer::tr("NEW_RECIPE") + "\n\n\n\n" +
                           engine::TranslationServer::tr("TITANSEYE") + "[/center]");
}

TEST_F(CeremonyTest, OnlyOneCardOfARecipeStays) {
    // Two cards of recipe 6 and one of recipe 7: the card placed first stays, the second of the
    // same recipe goes and the other recipe is untouched.
    engine::Handle<engine::Node> first(place("actors/objects/Recipes", {100, 100}, props("recipe", 6)));
    engine::Handle<engine::Node> second(place("actors/objects/Recipes", {140, 100}, props("recipe", 6)));
    engine::Handle<engine::Node> other(place("actors/objects/Recipes", {180, 100}, props("recipe", 7)));
    step_frames(2);
    EXPECT_NE(first.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_NE(other.get(), nullptr);
}

TEST_F(CeremonyTest, TheCeremonyEndsUnresumedWhenItsObjectGoesEarly) {
    spawn();
    auto* letter = place_as<game::Letter>("actors/objects/Letter", {120, 100}, props("version", 1));
    vessa->Grabber()->grab(letter);
    // Ten frames bring the ceremony under way, which the soft pause confirms, but not to its end.
    step_frames(10);
    EXPECT_TRUE(game::Effects::get().softpause_active);
    letter->free();
    // Two more seconds without a save show that the remaining steps were dropped along with the
    // letter.
    step_frames(120);
    EXPECT_EQ(landed_saves(), 0);
}

TEST_F(CeremonyTest, TheFirstStepsRunInsideTheGrabAndTheObjectStaysOnTheAnchorUntilItsEnd) {
    spawn();
    auto* letter = place_as<game::Letter>("actors/objects/Letter", {120, 100}, props("version", 6));
    ASSERT_NE(letter, nullptr);
    step_frames(1);
    // What the ceremony had done when the hand took the letter out of the room.
    bool recorded_before_move = false, paused_before_move = false, grabbed_before_move = false;
    int exits = 0;
    letter->connect_fn("tree_exiting", nullptr, [&](const engine::Variant*, int) {
        // Moving the letter to her hand makes it leave the tree once, and being freed makes it
        // leave again. The first exit alone counts, since the later one would overwrite the flags
        // with the state at the end.
        if (exits++ > 0) return;
        recorded_before_move = section("letters").has("letter_6");
        paused_before_move = game::Effects::get().softpause_active;
        grabbed_before_move = letter->state == game::GRABBABLE::GRAB;
    });
    vessa->Grabber()->grab(letter);
    // No frame is stepped after grab(), so the record, the pause and the GRAB state were all set
    // within that call and before the letter moved.
    EXPECT_TRUE(recorded_before_move);
    EXPECT_TRUE(paused_before_move);
    EXPECT_TRUE(grabbed_before_move);
    engine::Node* anchor = vessa->Grabber()->get_node_or_null("GrabAnchor");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(letter->get_parent(), anchor);

    // Past the overlay (step 7) her hand is empty while the letter stays on it, shown.
    engine::Handle<engine::Node> watched(letter);
    auto* text = dynamic_cast<game::TEXT_OVERLAY*>(overlay());
    ASSERT_NE(text, nullptr);
    for (int i = 0; i < 600 && !text->is_open(); ++i) step_frames(1);
    ASSERT_TRUE(text->is_open());
    EXPECT_EQ(vessa->Grabber()->held(), nullptr);
    EXPECT_EQ(vessa->state, game::PLAYER::RESET);
    EXPECT_EQ(letter->get_parent(), anchor);
    EXPECT_TRUE(letter->is_visible());
    // The save comes at the end: none while the overlay is open, one after the letter has been
    // freed.
    EXPECT_EQ(landed_saves(), 0);
    ASSERT_TRUE(run_until_freed(letter));
    EXPECT_EQ(landed_saves(), 1);
    EXPECT_EQ(watched.get(), nullptr);
}
