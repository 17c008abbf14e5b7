// The interface's screens on the GL device under a (virtual) display, checked by their pixels;
// each screen is also written to build/screens/ui/ for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/render/render_server.hpp"
#include "engine/gui/label.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/engine.hpp"
#include "engine/text/font.hpp"
#include "engine/text/translation_server.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Save.hpp"
#include "game/global/Singletons.hpp"
#include "game/global/UI/LetterList.hpp"
#include "game/global/UI/Shop.hpp"
#include "game/global/UI/DFSMarker.hpp"
#include "game/global/UI/SaveMenu.hpp"
#include "game/global/UI/SaveNode.hpp"
#include "game/global/UI/SpeechBubble.hpp"
#include "game/global/UI/SpeechControl.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UI/UI.hpp"
#include "tests/support/gl_test_context.hpp"
#include "tests/support/temp_dir.hpp"

// Builds the game's interface in a fresh engine for each test, steps it with fixed ticks, draws it
// on the suite's GL device and checks node rectangles and counted pixels. A test opens a screen,
// lets it settle with run(), then calls shot(), whose image goes to count(), changed() or at().
// The device belongs to the suite and is lent to the render server, while the engine and the
// process-wide settings, caches and services are set up before a test and torn down after it.
// Simulation and drawing are separate steps, so a change made by a test reaches the pixels only in
// the next shot.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace engine;

// Channels are 0 to 255 but signed, so that near() can subtract them without wrapping. Alpha is
// left out.
struct RGB {
    int r, g, b;
};
// The packed pixel has red in its top byte and alpha in its lowest: 0xFFF4B9FF gives 255, 244,
// 185. Coordinates are passed on unchecked, which is why count() and changed() test the bounds
// before calling this.
RGB at(const Image& img, int x, int y) {
    uint32_t px = img.get_pixel_rgba8(x, y);
    return {int(px >> 24), int((px >> 16) & 255), int((px >> 8) & 255)};
}
// The tolerance applies to each channel on its own and is inclusive. With 40, white matches down
// to 215 in all three channels, which lets softened glyph edges count as white.
bool near(RGB a, RGB b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
// The cast truncates, so adding 0.5 rounds to the nearest step: a channel of 0.5 is 127.5 and
// becomes 128.
RGB rgb(Color c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}; }
// Pixels of a colour inside a rectangle of the view.
int count(const Image& img, Rect2 r, RGB c, int tol = 6) {
    int n = 0;
    // Edges are truncated to whole pixels and the far edge is excluded: from 10.5 with a width of
    // 3, columns 10, 11 and 12 are read. Parts of the rectangle outside the image are skipped, so
    // one wholly outside gives 0.
    for (int y = int(r.position.y); y < int(r.position.y + r.size.y); ++y)
        for (int x = int(r.position.x); x < int(r.position.x + r.size.x); ++x)
            if (x >= 0 && y >= 0 && x < img.get_width() && y < img.get_height() && near(at(img, x, y), c, tol)) ++n;
    return n;
}

class UIRender : public GLSuite {
protected:
    // The order matters: types, asset roots and the render device have to be in place before the
    // engine is made and the singletons load their scenes. A failed ASSERT here skips the test
    // body, but TearDown still runs.
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "No window with an OpenGL 3.3 core context; run render tests under xvfb-run.";
        ASSERT_NE(device_, nullptr);
        log::set_level(log::Level::ERROR);
        // Saves written by a test land in its own temporary directory, so no slot carries over
        // into the next test.
        fs::set_user_data_dir(dir_.path());
        ProjectSettings::reset();
        os::set_os_name("X11");
        register_all_types();
        game::register_game_types();
        ResourceLoader::set_data_roots({VESSA_BUILD_ASSET_DIR, VESSA_SOURCE_ASSET_DIR});
        ResourceLoader::clear_cache();
        // A fixed seed makes random choices repeat from run to run, which pixel checks depend on.
        rng::seed_all(5);
        RenderServer::reset();
        // The server owns only this wrapper. The device itself stays with the suite, so resetting
        // the server leaves it usable for the next test.
        RenderServer::set_device(std::make_unique<BorrowedDevice>(device_));
        RenderServer::set_default_clear_color(Color::html("#170026"));
        // The platform's font for what no theme covers, as the game has it (the lists in the
        // world must not fall back to it).
        if (auto mono = ResourceLoader::load_as<FontData>("fonts/DejaVuSansMono.ttf")) {
            // If the first file cannot be loaded, no fallback font is set; if only the second is
            // absent, the font is used without it. Neither case fails the setup.
            auto font = Font::create(mono, 12);
            if (auto cjk = ResourceLoader::load_as<FontData>("fonts/wqy-microhei.ttc")) font->add_fallback(cjk);
            Control::set_fallback_font(font);
        }
        eng = std::make_unique<Engine>();
        // The interface is among the singletons, so it can be looked up only after this call.
        game::add_singletons(eng->tree());
        ui = game::UI::try_get();
        ASSERT_NE(ui, nullptr);
        auto room = std::make_unique<Node>();
        room->set_name("StartScreen");
        // An empty scene is enough here. The shop and compendium tests later hang their own nodes
        // under it.
        eng->tree().set_current_scene(std::move(room));
        run(0.1);
        std::filesystem::create_directories(VESSA_SCREENS_DIR);
    }
    // The engine goes first, while the render server, fonts and resources that its nodes may use
    // still exist. If SetUp stopped early the engine pointer is null, and resetting it does
    // nothing.
    void TearDown() override {
        eng.reset();
        Control::set_fallback_font(nullptr);
        RenderServer::reset();
        ResourceLoader::clear_cache();
        TranslationServer::clear();
        ProjectSettings::reset();
        fs::set_user_data_dir("");
        log::set_level(log::Level::INFO);
    }
    // Time is counted in ticks, not by the clock, and rounded to the nearest one: 0.1 gives 6
    // steps, 0.5 gives 30. The 60 must agree with Engine::TICK for the argument to mean seconds.
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) eng->step(Engine::TICK);
    }
    // Draws the tree as it stands without stepping the engine. A test can therefore hide one node
    // between two shots and put the difference down to that node.
    Image shot(const char* name) {
        RenderServer::draw_frame(eng->tree().get_root(), Engine::TICK);
        Image img = RenderServer::capture_frame();
        img.save_png(std::string(VESSA_SCREENS_DIR) + "/" + name + ".png");
        return img;
    }
    Control* c(const char* path) { return ui->get_node_as<Control>(path); }

    TempDir dir_;
    game::Singletons::Scope singletons_;  // dropped after the engine
    std::unique_ptr<Engine> eng;
    // Not owned: the node lives in the engine's tree, so the pointer dangles once the engine is
    // reset.
    game::UI* ui = nullptr;
};

TEST_F(UIRender, StartMenuLightsTheFocusedButtonAndMarksIt) {
    c("StartMenu")->show();
    run(1.0);
    Image img = shot("start_menu");
    const RGB white{255, 255, 255}, unfocus = rgb(game::UI::UNFOCUS_COLOR);
    const Rect2 start = c("StartMenu/Menu/Start")->get_global_rect();
    const Rect2 settings = c("StartMenu/Menu/Settings")->get_global_rect();
    // The unfocused colour cannot be mistaken for white here: the brightest channel of #6b76a7 is
    // 167, well under the 215 that a tolerance of 40 asks for.
    EXPECT_GT(count(img, start, white, 40), 10) << "Start's text is white";
    EXPECT_EQ(count(img, settings, white, 40), 0) << "Settings has no white";
    EXPECT_GT(count(img, settings, unfocus, 40), 5) << "Settings in #6b76a7 (its text over its box)";
    // The marker (white) stands beside the menu at Start's top.
    const Vector2 m = ui->get_dfs()->get_global_position();
    EXPECT_NEAR(m.y, start.position.y, 1.0);
    // The box is centred on the marker's position, reaching 5 pixels to each side.
    EXPECT_GT(count(img, Rect2(m - Vector2(5, 5), {10, 10}), white, 40), 3);
}

TEST_F(UIRender, PauseMenuAndItsExitConfirmation) {
    auto world = std::make_unique<Node>();
    world->set_name("World");
    eng->tree().set_current_scene(std::move(world));
    run(0.1);
    ui->activate_ui("menu");
    run(1.0);
    Image img = shot("pause_menu");
    EXPECT_GT(count(img, c("PauseMenu/Menu/Continue")->get_global_rect(), {255, 255, 255}, 40), 10);
    // The handler is called by name instead of through a simulated press, and the focus is then
    // moved by hand, so the test does not depend on input events.
    ui->get_node_or_null("PauseMenu")->call("_on_Exit_pressed");
    c("PauseMenu/ExitConfirm/Yes")->grab_focus();
    run(1.0);
    img = shot("pause_exit_confirm");
    // The marker turns red at a "Yes".
    const Vector2 m = ui->get_dfs()->get_global_position();
    EXPECT_GT(count(img, Rect2(m - Vector2(5, 5), {10, 10}), rgb(game::DFSMarker::COLOR_RED), 40), 3);
}

TEST_F(UIRender, BubblesOnEachSideFrameTheirTextAndPointAtTheMouth) {
    auto* speech = dynamic_cast<game::SpeechControl*>(ui->Speech());
    for (int side = 0; side < 2; ++side) {
        // S = (50, 50) + offset: (80, 130) on the right of it, (320, 130) on the left.
        const Vector2 S = side == 0 ? Vector2(80, 130) : Vector2(320, 130);
        // With no speaker, the bubble is placed at NO_SPEAKER_POSITION plus the offset given, so
        // the constant is subtracted to land on S. For (80, 130) and a constant of (50, 50) the
        // offset is (30, 80).
        speech->start_dialog("G_FILE_DELETED", nullptr, S - game::SpeechControl::NO_SPEAKER_POSITION);
        run(0.5);
        game::SPEECH_BUBBLE* bubble = nullptr;
        // On the second pass the first bubble may still be a child while it closes, so closing
        // ones are passed over.
        for (int i = 0; i < speech->get_child_count(); ++i)
            if (auto* b = dynamic_cast<game::SPEECH_BUBBLE*>(speech->get_child(i)); b && !b->is_closing()) bubble = b;
        ASSERT_NE(bubble, nullptr);
        Image img = shot(side == 0 ? "bubble_right" : "bubble_left");
        auto* frame = bubble->get_node_as<Control>("Text/NinePatchRect");
        const Rect2 box = frame->get_global_rect();
        const RGB paper{255, 244, 185};
        // A quarter of the box is enough, since text and border cover part of the paper.
        EXPECT_GT(count(img, box, paper, 40), int(box.size.x * box.size.y / 4)) << "the frame is drawn";
        // The tip lies 8 pixels from S towards the bubble and 20 above it: (88, 110) for the first
        // side, (312, 110) for the second.
        const Vector2 tip = S + Vector2(side == 0 ? 8 : -8, -20);
        auto* label = bubble->get_node_as<Control>("Text");
        auto* arrow = bubble->get_node_as<Polygon2D>("Text/Arrow");
        // Point 2 of the polygon is the arrow's tip, in local coordinates. Adding the label's
        // position gives view coordinates as long as the arrow sits unscaled at the label's
        // origin.
        EXPECT_EQ(label->get_global_position() + arrow->get_polygon()[2], tip);
        EXPECT_GT(count(img, Rect2(tip - Vector2(6, 10), {12, 10}), paper, 40), 0) << "the arrow reaches its tip";
        // Comparing two booleans checks both directions: the first bubble must be right of S, and
        // the second must not be.
        EXPECT_EQ(side == 0, box.position.x > S.x) << "right of the speaker on the left third";
        speech->_end_dialog();
        run(0.5);
    }
}

TEST_F(UIRender, SaveMenuWithOneFullSlot) {
    game::Save* save = game::Save::try_get();
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, so hours, minutes and seconds are all
    // non-zero.
    save->SAVEDATA.set("playtime", 3725.0);
    save->SAVEDATA.set("abilities", Dictionary{{"BACKPACK", true}, {"BACKPACK3", true}, {"PETAL", true}});
    save->current_save_index = 1;
    ASSERT_EQ(save->save(), Error::OK);
    // The write has to be finished before the menu is shown, or the slot could be read too early.
    ASSERT_EQ(save->wait_for_writes(), Error::OK);
    c("SaveMenu")->show();
    run(1.0);
    Image img = shot("save_menu");
    auto* slot = ui->get_node_as<game::SaveMenu>("SaveMenu")->slot(1);
    EXPECT_TRUE(slot->get_node_as<Control>("Container/Abilities/BACKPACK")->is_visible_in_tree());
    const Rect2 icon = slot->get_node_as<Control>("Container/Abilities/BACKPACK")->get_global_rect();
    // One pixel that differs from this dark colour by more than 8 in some channel is enough to
    // pass.
    EXPECT_LT(count(img, icon, {35, 40, 50}, 8), int(icon.size.x * icon.size.y)) << "the icon is drawn";
}

// Opened from the start menu, the save menu focuses Back; the focused button is drawn whole,
// its frame below the window's top edge.
TEST_F(UIRender, SaveMenuFromTheStartMenuShowsItsFocusedBackWhole) {
    c("StartMenu")->show();
    run(1.0);
    ui->_on_Start_pressed();
    run(1.0);
    Image img = shot("save_menu_back");
    Control* back = c("SaveMenu/Menu/Back");
    ASSERT_TRUE(back->has_focus());
    const Rect2 r = back->get_global_rect();
    // Starting at 1 or lower down also leaves a row of pixels above the button, which the
    // comparison below reads.
    EXPECT_GE(r.position.y, 1) << "Back starts below the top edge";
    const RGB frame = at(img, int(r.position.x + r.size.x / 2), int(r.position.y));
    EXPECT_FALSE(near(frame, at(img, int(r.position.x + r.size.x / 2), int(r.position.y) - 1), 20))
        << "Back's top edge is drawn";
}

TEST_F(UIRender, OverlayRegularIsDarkOnPaperAndItemBrightOnNothing) {
    auto* overlay = dynamic_cast<game::TEXT_OVERLAY*>(ui->TextOverlay());
    overlay->activate("Some words to read on the paper backing, long enough to wrap.");
    run(0.5);
    Image img = shot("overlay_regular");
    // Kept by value and used again for the second overlay, so both paper counts cover the same
    // area: over half of it here, under a quarter there.
    const Rect2 text = overlay->text_label()->get_global_rect();
    const RGB paper{255, 244, 185}, dark = rgb(game::UI::TEXT_COLOR_DARK), bright = rgb(game::UI::TEXT_COLOR_BRIGHT);
    EXPECT_GT(count(img, text, paper, 10), int(text.size.x * text.size.y / 2));
    EXPECT_GT(count(img, text, dark, 30), 20) << "dark text";
    overlay->activate("Some words to read with no backing.", nullptr, game::TEXT_OVERLAY::ITEM);
    run(0.5);
    img = shot("overlay_item");
    EXPECT_LT(count(img, text, paper, 10), int(text.size.x * text.size.y / 4)) << "no paper";
    EXPECT_GT(count(img, text, bright, 30), 20) << "bright text";
}

// Pixels that differ between two shots inside a rectangle of the view.
int changed(const Image& a, const Image& b, Rect2 r) {
    int n = 0;
    // Bounds are taken from the first image only, so both shots must have the same size.
    for (int y = int(r.position.y); y < int(r.position.y + r.size.y); ++y)
        for (int x = int(r.position.x); x < int(r.position.x + r.size.x); ++x)
            if (x >= 0 && y >= 0 && x < a.get_width() && y < a.get_height() && !near(at(a, x, y), at(b, x, y), 8)) ++n;
    return n;
}

TEST_F(UIRender, SettingsMainListMarksThatRowsLieBelow) {
    ui->_on_Settings_pressed();
    run(1.0);
    Image img = shot("settings_main");
    Control* marker = c("Settings/EndMarker");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->is_visible_in_tree()) << "the main list holds more rows than it shows";
    const Rect2 r = marker->get_global_rect();
    // Nothing is stepped between the two shots, so pixels that change inside the marker's
    // rectangle come from the marker itself.
    marker->hide();
    Image without = shot("settings_main_no_marker");
    EXPECT_GT(changed(img, without, r), 3) << "the marker is drawn";
}

TEST_F(UIRender, ShopRowShowsItsActionsAndStrikesAPriceTooDear) {
    game::Save* save = game::Save::try_get();
    // The strike shows only if the first row costs more than this, so the test relies on that
    // item's price being above 10.
    save->SAVEDATA.set("ingredients", 10);
    auto owner = std::make_unique<Node>();
    owner->set_name("Merchant");
    std::unique_ptr<Node> list = PackedScene::load("global/UI/Shop")->instance();
    auto* shop = dynamic_cast<game::Shop*>(list.get());
    ASSERT_NE(shop, nullptr);
    // Set before the shop enters the tree, so that the id is already there when the nodes start
    // up. The raw pointer stays valid when the list is moved, because only ownership passes on.
    shop->shop_id = game::shops::Shop::MERCHANT1;
    owner->add_child(std::move(list));
    eng->tree().get_current_scene()->add_child(std::move(owner));
    run(0.1);
    shop->activate(nullptr);
    run(1.0);
    ASSERT_GT(shop->get_number_of_items(), 0);
    auto* row = dynamic_cast<game::ShopItem*>(shop->get_list()->get_child(0));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->has_focus());
    Image img = shot("shop");
    EXPECT_TRUE(row->get_node_as<Control>("Actions")->is_visible_in_tree()) << "the focused row's actions";
    auto* price = row->get_node_as<Label>("Actions/Price");
    auto* strike = row->get_node_as<Control>("Actions/Price/Strike");
    ASSERT_TRUE(strike->is_visible_in_tree()) << row->price << " is more than the 10 held";
    EXPECT_EQ(price->get_font(), ui->get_ui_theme()->get_default_font()) << "the interface's font, not the fallback";
    EXPECT_EQ(price->get_font()->get_size(), 8);
    // The expected width is measured with the label's own font, so the check follows the price's
    // text instead of a fixed number.
    const double digits = price->get_font()->get_string_width(price->get_text());
    EXPECT_EQ(strike->get_size().x, digits + 4) << "the line ends 4 px past the price's digits";
    const Rect2 line = strike->get_global_rect();
    EXPECT_GE(count(img, line, {0xe0, 0x50, 0x50}, 24), int(line.size.x) - 2) << "the line is drawn across";
}

TEST_F(UIRender, CompendiumGridOfFourMarksOnlyNewEntries) {
    game::Save* save = game::Save::try_get();
    Dictionary items;
    for (int i = 0; i < 6; ++i) {
        Dictionary e;
        // Entries 0 and 3 start as new. Focusing entry 0 on opening clears its mark, which leaves
        // index 3 as the only one expected below.
        e.set("new", i % 3 == 0);
        e.set("path", "");
        items.set("Thing" + std::to_string(i), e);
    }
    save->SAVEDATA.set("items", items);
    auto owner = std::make_unique<Node>();
    owner->set_name("Map");
    owner->add_child(PackedScene::load("global/UI/Compendium")->instance());
    Node* map = eng->tree().get_current_scene()->add_child(std::move(owner));
    run(0.1);
    auto* comp = dynamic_cast<game::Compendium*>(map->get_child(0));
    ASSERT_NE(comp, nullptr);
    comp->activate(nullptr);
    run(1.0);
    // The first entry has the focus and so is no longer new; the third one stays new.
    Image img = shot("compendium");
    ASSERT_EQ(comp->get_number_of_items(), 6);
    auto* first = dynamic_cast<Control*>(comp->get_list()->get_child(0));
    EXPECT_EQ(first->get_font(), ui->get_ui_theme()->get_default_font()) << "the interface's font, not the fallback";
    std::vector<Rect2> rects;
    for (int i = 0; i < 6; ++i) rects.push_back(dynamic_cast<Control*>(comp->get_list()->get_child(i))->get_global_rect());
    // Entries 0 to 3 must share one line and run left to right; entry 4 then wraps to the first
    // column of the next line.
    for (int i = 1; i < 4; ++i) {
        EXPECT_GT(rects[i].position.x, rects[i - 1].position.x) << "row " << i;
        EXPECT_EQ(rects[i].position.y, rects[0].position.y) << "row " << i;
    }
    EXPECT_EQ(rects[4].position.x, rects[0].position.x) << "four to a line";
    EXPECT_GT(rects[4].position.y, rects[0].position.y);
    for (int i = 0; i < 6; ++i) {
        Control* icon = dynamic_cast<Control*>(comp->get_list()->get_child(i))->get_node_as<Control>("NewIcon");
        EXPECT_EQ(icon->is_visible_in_tree(), i == 3) << "entry " << i;
    }
    Control* icon = dynamic_cast<Control*>(comp->get_list()->get_child(3))->get_node_as<Control>("NewIcon");
    const Rect2 r = icon->get_global_rect();
    // Same method as for the settings marker: a visible flag alone does not prove that anything
    // was drawn, so the icon is hidden and the pixels compared.
    icon->hide();
    Image without = shot("compendium_no_new");
    EXPECT_GT(changed(img, without, r), 3) << "the new marker is drawn";
}

}  // namespace
