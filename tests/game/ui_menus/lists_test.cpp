// The letter list and the compendium, rebuilt from the save data at every opening.
#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/class_db.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/LetterList.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "tests/game/ui_menus/menus_fixture.hpp"

// A carried object as far as the compendium asks it; counts how many were ever made.
class StandInCarried : public engine::Node {
    // Scene data can create this type by its name, so tests can see through the instance counter
    // whether a stored path was really loaded.
    VCLASS(StandInCarried, engine::Node)
public:
    // Both methods are bound under their exact names, so a caller that knows only the node can
    // reach them by string.
    static void bind(engine::ClassBuilder<StandInCarried>& b) {
        b.method("get_description", &StandInCarried::get_description);
        b.method("get_atlas_from_sprite", &StandInCarried::get_atlas_from_sprite);
    }
    StandInCarried() { ++made; }
    std::string get_description() const { return "About " + std::string(get_name()); }
    // The same picture comes back whatever the node's name is, so a row's icon tells only that an
    // object was made, not which one.
    engine::Variant get_atlas_from_sprite() const {
        return engine::Variant(engine::ResourceLoader::load("actors/objects/assets/Letters.png"));
    }
    // Shared by all tests of the process and not reset between them, so a test has to compare it
    // with a value read beforehand.
    static inline int made = 0;
};
VREGISTER(StandInCarried)

namespace {

class Lists : public MenusFixture {
protected:
    void SetUp() override {
        // Asks for the class info before any of the scene data below, which names the type as a
        // string, can be loaded.
        StandInCarried::static_class_info();
        // Each file's root node bears the file's own name, so the description tells which scene
        // was used: actors/objects/Stone gives "About Stone".
        for (const char* name : {"Stone", "apple", "Zebra", "bone", "Crate"})
            write_data(std::string("actors/objects/") + name + ".json",
                       std::string(R"({"root": {"type": "StandInCarried", "name": ")") + name + "\"}}");
        // The world's root is a counted type too. A list that followed a stored path to
        // "scenes/World" would raise the counter.
        write_data("scenes/World.json", R"({"root": {"type": "StandInCarried", "name": "World"}})");
        boot_world();
    }
    // Puts the list under a fresh Owner node in the current scene. The tree owns both, so the
    // returned pointer is borrowed, and it is null if the scene's root is not an L.
    template <class L>
    L* add_list(const char* scene) {
        auto owner = std::make_unique<engine::Node>();
        owner->set_name("Owner");
        owner->add_child(engine::PackedScene::load(scene)->instance());
        engine::Node* o = tree().get_current_scene()->add_child(std::move(owner));
        step(2);
        return dynamic_cast<L*>(o->get_child(0));
    }
    // Returns the rows in child order, which is the order on the screen. Rows are named after
    // their save keys, so one comparison checks both content and sorting.
    std::vector<std::string> names(game::ITEM_LIST* list) {
        std::vector<std::string> out;
        for (engine::Node* n : list->get_list()->get_children_list()) out.emplace_back(n->get_name());
        return out;
    }
    game::Save& save() { return game::Save::get(); }
};

TEST_F(Lists, LettersByNumberWithoutGapsAndThePageOutOfThirteen) {
    auto* letters = add_list<game::LetterList>("global/UI/LetterList");
    // The save holds no letters yet, so this opening has to show the "Empty" control in place of
    // rows.
    letters->activate(nullptr);
    step(3);
    EXPECT_EQ(letters->get_number_of_items(), 0);
    EXPECT_TRUE(letters->get_node_as<engine::Control>("Control/Empty")->is_visible());
    driver->tap_action("ui_cancel");

    engine::Dictionary collected;  // picked up out of order, letter 2 missing
    for (const char* key : {"letter_4", "letter_0", "letter_3", "letter_1"}) collected.set(key, true);
    save().SAVEDATA.set("letters", collected);
    // The same list object is opened again after the save changed, so the rows must come from this
    // opening and not from the first.
    letters->activate(nullptr);
    step(3);
    EXPECT_EQ(names(letters), (std::vector<std::string>{"letter_0", "letter_1", "letter_3", "letter_4"}));
    auto* third = letters->get_list()->get_node_as<game::LetterItem>("letter_3");
    // The index comes from the key, not from the row's place: letter_3 is the third row, at child
    // position 2, yet its index is 3. The label counts from one and so starts with "4 ".
    EXPECT_EQ(third->letter_index, 3);
    EXPECT_EQ(third->get_node_as<engine::Label>("Info/Name")->get_text(),
              "4 " + engine::TranslationServer::tr("LTM_03"));
    EXPECT_FALSE(letters->get_node_as<engine::Control>("Control/Empty")->is_visible());

    const std::string page = game::LetterItem::letter_page(4);
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    // Index 4 is shown as 5 of 13.
    EXPECT_EQ(
        page.rfind("[right][color=#dea279]5/13 [/color]" + engine::TranslationServer::tr("LTM_04") + "[/right]", 0), 0u)
        << page;
    EXPECT_NE(page.find(engine::TranslationServer::tr("LTM_04_DESC")), std::string::npos);
    // The number in the key has two digits: index 3 gives "LTM_03" and index 12 gives "LTM_12"
    // with no extra zero.
    EXPECT_EQ(game::LetterItem::title_key(12), "LTM_12");

    // "ui_accept" on a row opens the page in the overlay; closing it gives the focus back.
    ASSERT_EQ(focus_owner(), letters->get_list()->get_child(0));
    driver->tap_action("ui_accept");
    auto* overlay = ui_node<game::TEXT_OVERLAY>("TextOverlay/TextOverlay");
    EXPECT_TRUE(overlay->is_visible());
    driver->tap_action("ui_cancel");
    step(2);
    EXPECT_TRUE(letters->is_open());
    EXPECT_EQ(focus_owner(), letters->get_list()->get_child(0));
}

TEST_F(Lists, TheCompendiumSortsCapitalsFirstInAGridOfFourAndClearsNewInMemory) {
    engine::Dictionary items;
    // Builds one save entry as a key and its dictionary. The path may be empty, as it is for
    // "bone".
    auto entry = [](const std::string& key, bool is_new, const std::string& path) {
        engine::Dictionary e;
        e.set("new", is_new);
        e.set("path", path);
        return std::make_pair(key, e);
    };
    for (auto [key, e] : {entry("apple", true, "actors/objects/apple"), entry("Zebra", false, "actors/objects/Zebra"),
                          entry("bone", true, ""), entry("Stone", false, "actors/objects/Stone"),
                          entry("Crate", true, "actors/objects/Crate")})
        items.set(key, e);
    save().SAVEDATA.set("items", items);
    auto* comp = add_list<game::Compendium>("global/UI/Compendium");
    comp->activate(nullptr);
    step(3);
    // Names compare by character code, where "Z" (90) comes before "a" (97), so Zebra precedes
    // apple.
    EXPECT_EQ(names(comp), (std::vector<std::string>{"Crate", "Stone", "Zebra", "apple", "bone"}));
    auto* crate = comp->get_list()->get_node_as<game::CompendiumItem>("Crate");
    auto* bone = comp->get_list()->get_node_as<game::CompendiumItem>("bone");
    auto* apple = comp->get_list()->get_node_as<game::CompendiumItem>("apple");
    ASSERT_EQ(focus_owner(), crate);
    EXPECT_FALSE(crate->get_node_as<engine::Control>("NewIcon")->is_visible()) << "focused: looked at";
    // Read through the local dictionary, not through the save. The check works because both refer
    // to the same stored entry, so clearing the flag on focus is seen here too.
    EXPECT_EQ(items.get("Crate").to_dictionary().get("new"), engine::Variant(false)) << "cleared in memory";
    EXPECT_TRUE(apple->get_node_as<engine::Control>("NewIcon")->is_visible());
    EXPECT_FALSE(comp->get_list()->get_node_as<engine::Control>("Zebra/NewIcon")->is_visible());
    EXPECT_EQ(comp->get_node_as<engine::RichTextLabel>("Control/Text")->get_text(), "About Crate");

    // Down moves by four, right stays in the grid row and does not wrap.
    driver->tap_action("ui_down");
    EXPECT_EQ(focus_owner(), bone);
    driver->tap_action("ui_right");
    EXPECT_EQ(focus_owner(), bone) << "the last entry has nothing to its right";
    // The entry for bone was stored with an empty path, yet its description is found, so the key
    // alone is enough to locate the object.
    EXPECT_EQ(comp->get_node_as<engine::RichTextLabel>("Control/Text")->get_text(), "About bone");
    driver->tap_action("ui_accept");
    EXPECT_FALSE(ui_node("TextOverlay/TextOverlay")->is_visible()) << "ui_accept does nothing on an entry";
}

TEST_F(Lists, AStoredPathElsewhereOrAnUnknownKeyInstancesNothingAndListsTheName) {
    engine::Dictionary items, moved, unknown;
    moved.set("new", true);
    // The key names an existing object but the path points outside actors/objects. The second
    // entry is the reverse: a path in the right folder with no such file.
    moved.set("path", "scenes/World");
    unknown.set("new", false);
    unknown.set("path", "actors/objects/NoSuchThing");
    items.set("Stone", moved);
    items.set("NoSuchThing", unknown);
    save().SAVEDATA.set("items", items);
    auto* comp = add_list<game::Compendium>("global/UI/Compendium");
    // Read after the world has booted and the list was added, so that only objects made by the
    // opening itself would count.
    const int made = StandInCarried::made;
    comp->activate(nullptr);
    step(3);
    EXPECT_EQ(StandInCarried::made, made) << "nothing is instanced";
    ASSERT_EQ(comp->get_number_of_items(), 2);
    // Such an entry still gets a row: its text is the bare key, with no icon and an empty
    // description.
    for (const char* key : {"NoSuchThing", "Stone"}) {
        auto* row = comp->get_list()->get_node_as<game::CompendiumItem>(key);
        EXPECT_EQ(row->get_text(), key);
        EXPECT_EQ(row->get_button_icon(), nullptr);
        EXPECT_EQ(row->item_description, "");
    }
}

TEST_F(Lists, TheMapOpensItsCompendiumAboveItselfAndTakesTheFocusBack) {
    engine::Dictionary items, stone;
    stone.set("new", true);
    stone.set("path", "actors/objects/Stone");
    items.set("Stone", stone);
    save().SAVEDATA.set("items", items);
    ui->add_player_ui_entites();
    step(2);
    engine::Node* map = ui->Map();
    ASSERT_NE(map, nullptr);
    auto* comp = map->get_node_as<game::Compendium>("Compendium");
    ASSERT_NE(comp, nullptr) << "the map carries the compendium list";
    EXPECT_GT(comp->get_layer(), ui->get_layer()) << "drawn above the map, which is on the interface's layer";
    ui->activate_ui("map");
    step(3);
    auto* entry = map->get_node_as<engine::Button>("Items/COMPENDIUM");
    ASSERT_NE(entry, nullptr);
    // Emits the signal directly, so the test does not depend on how the focus reaches this entry.
    entry->emit_signal("pressed");
    ASSERT_TRUE(driver->step_until([&] { return comp->is_open(); }, 60));
    EXPECT_EQ(names(comp), std::vector<std::string>{"Stone"});
    EXPECT_EQ(focus_owner(), comp->get_list()->get_child(0));
    driver->tap_action("ui_cancel");
    // Both conditions must hold in the same frame, because the list could be closed before the
    // focus has returned to the map's entry.
    ASSERT_TRUE(driver->step_until([&] { return !comp->is_open() && focus_owner() == entry; }, 120));
    EXPECT_TRUE(dynamic_cast<engine::Control*>(map)->is_visible()) << "closing the list leaves the map open";
}

}  // namespace
