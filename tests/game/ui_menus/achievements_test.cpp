// The achievements panel of the pause menu, read from the save data each time it shows.
#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/render/texture.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/AchievementsList.hpp"
#include "tests/game/ui_menus/menus_fixture.hpp"

namespace {

// Boots with a world, since the panel is reached through the pause menu. The helpers look the rows
// up again on each call and keep no pointers.
class Achievements : public MenusFixture {
protected:
    void SetUp() override { boot_world(); }
    game::AchievementsList* list() const { return ui_node<game::AchievementsList>("PauseMenu/AchievementsList"); }
    game::AchievementItem* row(const char* id) const {
        return list()->get_node_as<game::AchievementItem>(std::string("List/") + id);
    }
    // An empty string stands for a row without a texture, which the test of the missing icon
    // relies on.
    std::string icon_of(const char* id) const {
        auto* icon = row(id)->get_node_as<engine::TextureRect>("MarginContainer/TextureRect");
        return icon->get_texture() ? icon->get_texture()->get_path() : "";
    }
    // Opens the pause menu by its key and then calls the button's handler. A failed ASSERT in here
    // leaves this helper but not the test that called it.
    void open() {
        driver->tap_action("menu");
        ui_node<game::PauseMenu>("PauseMenu")->_on_Achievements_pressed();
        step(2);
        ASSERT_TRUE(list()->is_visible_in_tree());
    }
};

TEST_F(Achievements, TwentyRowsInTheTablesOrderAfterBackAndOnlyATrueCounts) {
    engine::Node* column = list()->get_node_or_null("List");
    // The Back button plus twenty rows, which is why row i of the table is child i + 1.
    ASSERT_EQ(column->get_child_count(), 21);
    EXPECT_EQ(column->get_child(0)->get_name(), "Back");
    for (size_t i = 0; i < game::AchievementsList::ACHIEVEMENTS.size(); ++i)
        EXPECT_EQ(column->get_child(int(i) + 1)->get_name(), game::AchievementsList::ACHIEVEMENTS[i]);
    EXPECT_EQ(column->get_child(16)->get_name(), "ACH_ALL_LETTER");
    EXPECT_EQ(column->get_child(17)->get_name(), "ACH_ALL_RECIPE");

    engine::Dictionary granted;
    // The order of granting must not matter, because the rows follow the table.
    granted.set("ACH_DEV", true);         // granted last, shown last
    granted.set("ACH_ALL_ROOMS", "yes");  // not a true
    granted.set("ACH_REACH_ENDING", 1);   // not a true
    granted.set("ACH_ACTIVATE_DFS", true);
    // Stored before open(), since the panel reads the save data when it shows.
    game::Save::get().SAVEDATA.set("achievements", granted);
    open();

    struct Row {
        const char* id;
        bool achieved;
    } rows[] = {{"ACH_ACTIVATE_DFS", true},
                {"ACH_DEV", true},
                {"ACH_ALL_ROOMS", false},
                {"ACH_REACH_ENDING", false},
                {"ACH_RESCUE_P", false}};
    for (const Row& r : rows) {
        EXPECT_EQ(icon_of(r.id), game::AchievementItem::icon_path(r.id, r.achieved)) << r.id;
        EXPECT_EQ(row(r.id)->get_node_as<engine::Control>("Text/Description")->is_visible(), r.achieved) << r.id;
        EXPECT_EQ(row(r.id)->get_node_as<engine::Label>("Text/Title")->get_text(), engine::TranslationServer::tr(r.id))
            << r.id << ": the title shows either way";
    }

    // Granted while playing: achieved at the next opening.
    granted.set("ACH_RESCUE_P", true);
    // The grant above reaches the save data without another set(), because the stored dictionary
    // shares its storage with granted. Hiding and showing makes the panel read it again.
    list()->hide();
    list()->show();
    EXPECT_EQ(icon_of("ACH_RESCUE_P"), game::AchievementItem::icon_path("ACH_RESCUE_P", true));
}

TEST_F(Achievements, RowsTakeTheFocusSoAPadWalksDownTheColumn) {
    open();
    auto* back = ui_node("PauseMenu/AchievementsList/List/Back");
    ASSERT_EQ(focus_owner(), back);
    driver->tap_action("ui_down");
    EXPECT_EQ(focus_owner(), row("ACH_ACTIVATE_DFS"));
    // One step from Back to the first row and nineteen more end on the twentieth.
    for (int i = 0; i < 19; ++i) driver->tap_action("ui_down");
    EXPECT_EQ(focus_owner(), row("ACH_DEV"));
    step(2);
    EXPECT_GT(list()->get_v_scrollbar()->get_value(), 0) << "the column follows the focus";
    EXPECT_FALSE(ui_node("PauseMenu/AchievementsList/EndMarker")->is_visible()) << "nothing lies below the last row";
    driver->tap_action("ui_cancel");
    EXPECT_FALSE(ui_node("PauseMenu")->is_visible()) << "cancel closes the pause menu as a whole";
}

TEST_F(Achievements, AMissingIconLeavesTheRowWithoutIconAndSaysSoOnce) {
    auto* item = row("ACH_DEV");
    // The icon path is built from the node's name, so a new name is enough to point at a picture
    // that does not exist. The pointer was fetched before, as the old name finds nothing from here
    // on.
    item->set_name("ACH_NOT_DRAWN");
    engine::log::Capture capture;
    item->set_data(true);
    // Repeats the call with the same value: the failed load has to be remembered, or each opening
    // of the panel would log it again.
    item->set_data(true);
    EXPECT_EQ(icon_of("ACH_NOT_DRAWN"), "");
    EXPECT_EQ(capture.lines(), 1) << capture.text();
    EXPECT_TRUE(capture.contains("ACH_NOT_DRAWN_ON.png"));
}

}  // namespace
