// The shops as the player meets them: a stand-in merchant in the world owns the list, and the
// objects it hands over are stand-in scenes in the tests' data.
#include "game/global/UI/Shop.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/class_db.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/ABILITY.hpp"
#include "game/actors/objects/RECIPE.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "tests/game/ui_menus/menus_fixture.hpp"

namespace {

using game::ITEM_LIST;
using game::ShopItem;
using game::shops::Shop;

// Tests that need a live shop put one merchant into a booted world, drive its shop by taps and
// stepped frames, and read the outcome from the save data, the rows and the merchant's bought and
// closed records. Rows are found by name, and a lookup gives null once a sold row has left.
class Shops : public MenusFixture {
protected:
    void SetUp() override {
        // The scenes written below name StandInPickup only as a string, so its class info is
        // requested first, before boot_world or a load can meet that name.
        StandInPickup::static_class_info();
        StandInMerchant::static_class_info();
        for (const char* name : {"Recipes", "Ability", "Gift", "WhiteDwarf", "StonesSoul", "TitansEye"})
            write_data(std::string("actors/objects/") + name + ".json",
                       std::string(R"({"root": {"type": "StandInPickup", "name": ")") + name + "\"}}");
        boot_world();
        world = tree().get_current_scene();
    }
    // Save data changes go in before the Shop scene is instanced, because what the player owns
    // decides which rows are listed. The world owns the merchant and the returned pointer is only
    // borrowed. The two steps give the shop frames to fill its list.
    StandInMerchant* add_merchant(Shop id, const engine::Dictionary& savedata_changes = {}) {
        for (const auto& [k, v] : savedata_changes) save().SAVEDATA.set(k, v);
        auto merchant = std::make_unique<StandInMerchant>();
        merchant->set_name("Merchant");
        merchant->id = id;
        merchant->add_child(engine::PackedScene::load("global/UI/Shop")->instance());
        auto* m = world->add_child(std::move(merchant));
        step(2);
        return m;
    }
    game::Save& save() { return game::Save::get(); }
    void set_ingredients(int64_t n) { save().SAVEDATA.set("ingredients", n); }
    int64_t ingredients() { return save().SAVEDATA.get("ingredients").to_int(); }
    std::vector<std::string> row_names(game::Shop* shop) {
        std::vector<std::string> names;
        for (engine::Node* n : shop->get_list()->get_children_list()) names.emplace_back(n->get_name());
        return names;
    }
    ShopItem* row(game::Shop* shop, const char* name) { return shop->get_list()->get_node_as<ShopItem>(name); }
    // Activates the shop directly, then steps three frames so that the list and the focus have
    // settled before a test taps anything.
    void open(StandInMerchant* m) {
        m->shop->activate(m);
        step(3);
    }
    engine::Node* world = nullptr;
};

TEST_F(Shops, AMerchantSellsItsStockNotYetOwnedInTypeOrderAndGiftsKeepTheirNumber) {
    // BACKPACK2 is marked as owned before the shop is built, which takes this stock from five rows
    // to four.
    engine::Dictionary abilities;
    abilities.set("BACKPACK2", true);
    auto* m = add_merchant(Shop::MERCHANT1, {{"abilities", abilities}});
    EXPECT_EQ(row_names(m->shop), (std::vector<std::string>{"WHITEDWARF", "HONEYDROPLET", "DUNGBALL", "gift_9"}))
        << "the owned BACKPACK2 is left out";
    // The key gift_9 is split: the item name becomes SHOPGIFT, shared by gifts, and the 9 is kept
    // apart.
    ShopItem* gift = row(m->shop, "gift_9");
    EXPECT_EQ(gift->item_name, "SHOPGIFT");
    EXPECT_EQ(gift->gift_number, 9);
    EXPECT_EQ(m->shop->get_number_of_items(), 4);
}

TEST_F(Shops, IconRegionsAndInfoTexts) {
    struct Row {
        const char* name;
        const char* type;
        std::string path;
        engine::Rect2 region;
    } rows[] = {
        {"UMBRELLAFROG", ITEM_LIST::TYPE_RECIPES, "actors/objects/assets/Recipes.png", {240, 0, 20, 20}},  // recipe 12
        {"BONEROOT", ITEM_LIST::TYPE_ABILITY, "actors/objects/assets/Ability.png", {66, 0, 22, 20}},       // ability 3
        {"TITANSEYE", ITEM_LIST::TYPE_OBJECT, "actors/objects/assets/TitansEye.png", {4, 6, 20, 20}},
        {"STONESSOUL", ITEM_LIST::TYPE_OBJECT, "actors/objects/assets/StonesSoul.png", {0, 0, 20, 20}},
        {"gift_3", ITEM_LIST::TYPE_GIFTS, "actors/objects/assets/Gift.png", {}},
    };
    // Recipes and abilities sit in strips of equal frames, so the region's x is the index times
    // the frame width: 12 x 20 = 240 and 3 x 22 = 66. The two objects have a picture file each.
    for (const Row& r : rows) {
        const ShopItem::Icon icon = ShopItem::icon_for(r.name, r.type);
        EXPECT_EQ(icon.path, r.path) << r.name;
        EXPECT_EQ(icon.region, r.region) << r.name;
    }
    EXPECT_EQ(game::RECIPE::index_of("UMBRELLAFROG"), 12);
    EXPECT_EQ(game::ABILITY::index_of("BONEROOT"), 3);

    ShopItem item;
    // MAP_CR is described by MAP_DESC, so a description key is not simply the item's name with
    // _DESC added.
    item.set_item("MAP_CR", 5, ITEM_LIST::TYPE_ABILITY);
    using engine::TranslationServer;
    EXPECT_EQ(item.info_text(), TranslationServer::tr("MAP_CR") + "\n\n" + TranslationServer::tr("MAP_DESC"));
    // A recipe's text is centred and shows a picture whose path is built from the item's name.
    // UNDRAWN below keeps the centring but loses the img tag.
    item.set_item("STONESSOUL", 5, ITEM_LIST::TYPE_RECIPES);
    EXPECT_EQ(item.info_text(), "[center]" + TranslationServer::tr("STONESSOUL") + "\n\n" +
                                    TranslationServer::tr("STONESSOUL_DESC") +
                                    "\n[img]global/UI/assets/RECIPE_STONESSOUL.png[/img] [/center]");
    item.set_item("UNDRAWN", 5, ITEM_LIST::TYPE_RECIPES);
    EXPECT_EQ(item.info_text(), "[center]" + TranslationServer::tr("UNDRAWN") + "\n\n" +
                                    TranslationServer::tr("UNDRAWN_DESC") + "\n[/center]")
        << "no illustration without its picture";
    item.set_item("gift_4", 5, ITEM_LIST::TYPE_GIFTS);
    EXPECT_EQ(item.info_text(), TranslationServer::tr("SHOPGIFT") + "\n\n" + TranslationServer::tr("SHOPGIFT_DESC"));
}

TEST_F(Shops, BadStockIsLoggedWithShopAndEntryAndLeftOut) {
    // stock_rows takes its stock and save data as arguments, so bad entries can be tried without a
    // merchant. In shop 2, NOSUCHRECIPE and FLYING are unknown names, WHITEDWARF has text for a
    // price, and gift_12 is refused where gift_2 passes.
    engine::Dictionary stock, printer, merchant, recipes, ability, gifts;
    printer.set("STONESSOUL", int64_t(10));
    stock.set("Printer", printer);
    recipes.set("NOSUCHRECIPE", int64_t(5));
    recipes.set("WHITEDWARF", "cheap");
    recipes.set("DUNGBALL", int64_t(7));
    ability.set("FLYING", int64_t(5));
    gifts.set("gift_12", int64_t(5));
    gifts.set("gift_2", int64_t(5));
    merchant.set("Recipes", recipes);
    merchant.set("Ability", ability);
    merchant.set("Gifts", gifts);
    stock.set("2", merchant);
    engine::Dictionary learnt, savedata;
    learnt.set("STONESSOUL", true);
    learnt.set("ANTLER", true);  // no Printer price
    savedata.set("recipes", learnt);

    engine::log::Capture capture;
    auto rows = game::Shop::stock_rows(Shop::MERCHANT2, stock, savedata);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "DUNGBALL");
    EXPECT_EQ(rows[1].name, "gift_2");
    for (const char* entry : {"NOSUCHRECIPE", "WHITEDWARF", "FLYING", "gift_12"}) {
        EXPECT_TRUE(capture.contains(entry)) << entry;
    }
    EXPECT_TRUE(capture.contains("Shop 2"));
    // Cleared so that the last check can match only what the printer call logs.
    capture.clear();
    // The printer starts from the learnt recipes and looks up a price for each: STONESSOUL finds
    // 10 and is listed, ANTLER finds none and is logged.
    rows = game::Shop::stock_rows(Shop::PRINTER, stock, savedata);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "STONESSOUL");
    EXPECT_TRUE(capture.contains("Shop Printer: the learnt recipe ANTLER has no Printer price"));
}

TEST_F(Shops, BuyingPaysOnceHandsOverOnceTheRowHasLeftAndRefusesWhatIsTooDear) {
    auto* m = add_merchant(Shop::MERCHANT1);
    open(m);
    ShopItem* dwarf = row(m->shop, "WHITEDWARF");  // 30
    ASSERT_EQ(focus_owner(), dwarf);
    EXPECT_TRUE(dwarf->get_node_as<engine::Control>("Actions")->is_visible()) << "the focused row shows its actions";

    // The dwarf costs 30, so 29 is one short. The amount is written straight to the save data, so
    // setup_item_list is called to bring the strike up to date. dwarf and strike are held across
    // these calls, so the test counts on the row nodes being kept.
    set_ingredients(29);
    m->shop->setup_item_list();
    auto* strike = dwarf->get_node_as<engine::Control>("Actions/Price/Strike");
    EXPECT_TRUE(strike->is_visible());
    auto* price = dwarf->get_node_as<engine::Label>("Actions/Price");
    EXPECT_EQ(strike->get_size().x, price->get_font()->get_string_width(price->get_text()) + 4)
        << "across the digits, not the label's box";
    driver->tap_action("interact");
    EXPECT_EQ(ingredients(), 29) << "too few ingredients: nothing changes";
    EXPECT_TRUE(m->bought.empty());
    EXPECT_EQ(m->shop->get_number_of_items(), 5);

    set_ingredients(30);  // a price equal to the ingredients is affordable
    m->shop->setup_item_list();
    EXPECT_FALSE(strike->is_visible());
    driver->tap_action("interact");
    driver->tap_action("interact");  // a second release while "buy" plays
    EXPECT_EQ(ingredients(), 0) << "one payment";
    EXPECT_TRUE(m->bought.empty()) << "nothing is handed over while the row plays out";
    // Payment is taken on the tap, but the object comes only when the row has played out, so time
    // must pass before bought is read.
    step_seconds(1);
    ASSERT_EQ(m->bought.size(), 1u) << "one object";
    EXPECT_EQ(m->bought[0]->get_name(), "Recipes");
    EXPECT_EQ(m->bought[0]->get("recipe").to_int(), game::RECIPE::index_of("WHITEDWARF"));
    EXPECT_EQ(row(m->shop, "WHITEDWARF"), nullptr) << "the row has left";
    EXPECT_EQ(focus_owner(), row(m->shop, "HONEYDROPLET")) << "the focus goes to the first row";

    // A gift carries its number.
    set_ingredients(100);
    // Interact buys the focused row, and the focus is on HONEYDROPLET after the last sale, so the
    // gift has to take it first.
    row(m->shop, "gift_9")->grab_focus();
    driver->tap_action("interact");
    step_seconds(1);
    ASSERT_EQ(m->bought.size(), 2u);
    EXPECT_EQ(m->bought[1]->get("version").to_int(), 9);
}

TEST_F(Shops, ThePrinterListsLearntRecipesFromTheNextOpeningAndPrintsAgain) {
    auto* m = add_merchant(Shop::PRINTER);
    open(m);
    EXPECT_EQ(m->shop->get_number_of_items(), 0);
    EXPECT_TRUE(m->shop->get_node_as<engine::Control>("Control/OutOfStock")->is_visible());
    driver->tap_action("ui_cancel");
    EXPECT_EQ(m->closed, 1);

    engine::Dictionary learnt;
    learnt.set("WHITEDWARF", true);
    save().SAVEDATA.set("recipes", learnt);
    // Enough for two prints at 10 each, with 5 left over.
    set_ingredients(25);
    open(m);
    ASSERT_EQ(row_names(m->shop), std::vector<std::string>{"WHITEDWARF"});  // Printer price 10
    EXPECT_FALSE(m->shop->get_node_as<engine::Control>("Control/OutOfStock")->is_visible());
    driver->tap_action("interact");
    // The first print has to play out before the next tap can count as a new purchase.
    step_seconds(1);
    driver->tap_action("interact");
    step_seconds(1);
    ASSERT_EQ(m->bought.size(), 2u) << "a printed object can be printed again";
    // The printer hands over the object's own scene, where a merchant selling the same recipe
    // hands over Recipes.
    EXPECT_EQ(m->bought[0]->get_name(), "WhiteDwarf");
    EXPECT_EQ(ingredients(), 5);
}

TEST_F(Shops, ClosingWithMenuOrMapOpensNeitherAndTheOverlayTakesTheInput) {
    auto* m = add_merchant(Shop::MERCHANT1);
    // One shop goes through three rounds, so closed ends at 3. The tap that closes it must go no
    // further, or a pause menu would open and the tree stay paused into the next round.
    for (const char* action : {"menu", "map", "ui_cancel"}) {
        open(m);
        driver->tap_action(action);
        EXPECT_FALSE(m->shop->is_open()) << action;
        EXPECT_FALSE(ui_node("PauseMenu")->is_visible()) << action << " opens no pause menu";
        EXPECT_FALSE(tree().is_paused()) << action;
    }
    EXPECT_EQ(m->closed, 3);

    open(m);
    ShopItem* first = row(m->shop, "WHITEDWARF");
    ASSERT_EQ(focus_owner(), first);
    driver->tap_action("ui_accept");
    auto* overlay = ui_node<game::TEXT_OVERLAY>("TextOverlay/TextOverlay");
    ASSERT_TRUE(overlay->is_visible()) << "ui_accept on a row opens its info";
    // Far above the price of 30, so an unchanged amount means the tap was ignored and not that the
    // row was too dear.
    set_ingredients(1000);
    driver->tap_action("interact");
    EXPECT_EQ(ingredients(), 1000) << "the list ignores input under the overlay";
    // ui_cancel also closes the shop, as the loop above shows, so the overlay has to use up this
    // one release.
    driver->tap_action("ui_cancel");
    EXPECT_FALSE(overlay->is_visible());
    EXPECT_TRUE(m->shop->is_open()) << "the overlay's closing release is its own";
    step(2);
    EXPECT_EQ(focus_owner(), first) << "the focus comes back to the row";
}

}  // namespace
