/*
 * Drives the map screen inside a started test world: the tests write the save dictionary, show the
 * map, then look up its nodes by path to check items, rooms, markers, quest line and layer.
 * MapTest supplies the helpers, MapSoundTest turns audio on, and TeleportTest adds mailboxes and
 * access to the teleport buttons. A test calls begin() first, because the map, the player and the
 * save it edits are used in that world. Save edits reach the screen on the next open(), or on the
 * next show_teleport_points() for the teleport buttons.
 */
#include <set>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/Map/MapMarker.hpp"
#include "game/global/UI/Map/Teleporters.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;
using game::MAP;

class MapTest : public WorldFixture {
protected:
    explicit MapTest(bool with_audio = false) : WorldFixture(with_audio) {}
    // Must stay void: the ASSERT macros return from the enclosing function without a value.
    void begin() {
        ASSERT_NE(start_world(), nullptr);
        ASSERT_TRUE(settle());
    }
    game::Save& save() { return game::Save::get(); }
    Dictionary& data() { return save().SAVEDATA; }
    // Merges into the abilities already saved instead of replacing them. Writing the dictionary
    // back matters when the key is missing, since the default one is not part of the save.
    void own(std::initializer_list<const char*> abilities) {
        Dictionary a = data().get("abilities", Dictionary()).to_dictionary();
        for (const char* name : abilities) a.set(name, true);
        data().set("abilities", a);
    }
    // Hiding first makes the show a change from hidden to visible even when the map is already
    // open, so a test can call this again after each save edit.
    void open() {
        map()->hide();
        map()->show();
    }
    engine::Button* item(const std::string& name) { return map()->get_node_as<engine::Button>("Items/" + name); }
    // Reads the node's own flag and ignores its parents: Markers/PlayerPosition still counts as
    // shown while Markers is hidden. A path that yields no canvas item reads as not shown.
    bool shown(const std::string& path) {
        auto* c = map()->get_node_as<engine::CanvasItem>(path);
        return c && c->is_visible();
    }
    // An absent button and a button without an icon both give the empty string.
    std::string icon_of(engine::Button* b) {
        return b && b->get_button_icon() ? b->get_button_icon()->get_path() : std::string();
    }
    // Collects names into a set, so comparisons do not depend on child order. Only direct children
    // are looked at, and the cast requires each of them to be a canvas item.
    std::set<std::string> shown_quest_markers() {
        std::set<std::string> out;
        for (const auto& m : map()->get_node_or_null(MAP::QUEST_MARKERS)->get_children())
            if (static_cast<engine::CanvasItem*>(m.get())->is_visible()) out.insert(m->get_name());
        return out;
    }
    // Hands the event straight to the map's handler, so the tree's input dispatch plays no part.
    // The map switches layers and closes on the release of an action, hence the false.
    void release(const char* action) {
        auto e = engine::InputEventAction::make(action, false);
        map()->_unhandled_input(*e);
    }
    // Negative values push up, towards the higher layer: -0.97 takes the map from CORE to CENTER.
    void stick(double value) {
        auto e = engine::InputEventJoypadMotion::make(0, 1, value);
        map()->_unhandled_input(*e);
    }
};

TEST_F(MapTest, OpeningShowsItemsByWhatIsOwned) {
    begin();
    own({"BACKPACK", "BACKPACK2", "BONEROOT", "MAP_FRST"});
    data().set("max_health", 7);
    data().set("ingredients", 12);
    data().set("items", Dictionary{{"StonesSoul", Dictionary{{"new", true}}}});
    // Both abilities are announced to the map, but only BONEROOT is owned in the save. That
    // separates "new and owned", which shows the mark, from "new but not owned", which must not.
    map()->add_ability("COPPERFEATHER");
    map()->add_ability("BONEROOT");
    open();
    EXPECT_TRUE(map()->keys_on());
    EXPECT_EQ(item("PETAL")->get_text(), "3");
    EXPECT_EQ(item("INGREDIENTS")->get_text(), "12");
    EXPECT_TRUE(item("COMPENDIUM")->has_focus());
    // Opening put the focus on COMPENDIUM, so BONEROOT has not had it yet and keeps its mark until
    // the grab below.
    EXPECT_TRUE(shown("Items/BONEROOT/NewIcon")) << "new until it gains the focus";
    item("BONEROOT")->grab_focus();
    EXPECT_FALSE(shown("Items/BONEROOT/NewIcon"));
    // The map item carries one child per piece, shown by ownership: MAP_FRST is in the list given
    // to own(), MAP_CR is not.
    EXPECT_TRUE(shown("Items/MAP/MAP_FRST"));
    EXPECT_FALSE(shown("Items/MAP/MAP_CR"));
    EXPECT_FALSE(item("BONEROOT")->is_disabled());
    EXPECT_EQ(icon_of(item("BONEROOT")), "global/UI/Map/assets/BONEROOT.png");
    // BACKPACK and BACKPACK2 share one slot. With both owned, the slot takes the picture of the
    // second.
    EXPECT_EQ(icon_of(item("BACKPACK")), "global/UI/Map/assets/BACKPACK2.png");
    EXPECT_TRUE(item("COPPERFEATHER")->is_disabled());
    EXPECT_EQ(icon_of(item("COPPERFEATHER")), "");
    EXPECT_FALSE(shown("Items/COPPERFEATHER/NewIcon")) << "what is not owned shows no new mark";
    map()->hide();
    EXPECT_FALSE(map()->keys_on());
}

// Two separate conditions are crossed here. FRM_Side has both the map piece and a visit, FRM_Silo
// only the piece, ISL_Start only a visit, and FRST_Boss neither. The piece decides whether the
// room shows, the visit whether its Detail child does.
TEST_F(MapTest, RoomsShowByMapPieceAndDetailsByVisit) {
    begin();
    own({"MAP_FRM"});
    auto* side = map()->get_node_as<engine::Sprite>("Rooms/FRM_Side");
    auto* silo = map()->get_node_as<engine::Sprite>("Rooms/FRM_Silo");
    // The added Detail children start hidden, so one that is visible after open() was switched on
    // by the map.
    for (auto* s : {side, silo}) {
        auto detail = std::make_unique<engine::Sprite>();
        detail->set_name("Detail");
        detail->hide();
        s->add_child(std::move(detail));
    }
    // The entries are empty dictionaries: having the room's key in the save is enough to count as
    // visited.
    data().set("rooms", Dictionary{{"FRM_Side", Dictionary()}, {"ISL_Start", Dictionary()}});
    open();
    EXPECT_TRUE(shown("Rooms/FRM_Side"));
    EXPECT_TRUE(shown("Rooms/FRM_Side/Detail")) << "visited";
    EXPECT_TRUE(shown("Rooms/FRM_Silo"));
    EXPECT_FALSE(shown("Rooms/FRM_Silo/Detail")) << "not visited";
    EXPECT_FALSE(shown("Rooms/ISL_Start")) << "visited, but its area's map piece is not owned";
    EXPECT_FALSE(shown("Rooms/FRST_Boss"));
    EXPECT_TRUE(shown("Markers/PlayerPosition")) << "the player marker shows without the piece";
}

TEST_F(MapTest, ThePlayersLayerIsShownAndNoLayerSaysSo) {
    begin();
    struct Case {
        Vector2 world;
        int layer;
    } cases[] = {
        {{2754, 3222}, MAP::CENTER},
        {{3916, 6972}, MAP::CORE},
        {{3644, -3796}, MAP::AIR},
    };
    // The layer is picked from the player's position when the map opens, so she is moved first and
    // the map reopened for each case.
    for (const Case& c : cases) {
        player()->set_global_position(c.world);
        open();
        EXPECT_EQ(map()->get_layer(), c.layer);
        EXPECT_TRUE(shown("Rooms"));
        EXPECT_FALSE(shown("NoMap"));
        EXPECT_EQ(map()->get_node_as<engine::Node2D>(MAP::PLAYER_MARKER)->get_position(), MAP::world_to_map(c.world));
    }
    // This far west no layer covers the player. The NoMap label then replaces both Rooms and
    // Markers.
    player()->set_global_position({-50000, 0});
    open();
    EXPECT_TRUE(shown("NoMap"));
    EXPECT_EQ(map()->get_node_as<engine::Label>("NoMap")->get_text(), engine::TranslationServer::tr("G_NOMAP"));
    EXPECT_FALSE(shown("Rooms"));
    EXPECT_FALSE(shown("Markers"));
    EXPECT_TRUE(shown("Markers/PlayerPosition")) << "placed, hidden with the other markers";
    EXPECT_TRUE(shown("Markers/Razezari"));
}

// Each row gives the saved quest state and abilities, then the exact set of visible quest markers,
// the translation key of the line and the icon. Comparing whole sets also catches a marker left
// over from the row before.
TEST_F(MapTest, TheQuestLineFollowsTheStory) {
    begin();
    struct Case {
        const char* mainquest;
        Dictionary quests;
        std::vector<const char*> abilities;
        std::set<std::string> markers;
        const char* text;
        const char* icon;
    };
    // With an empty main quest, all four at 4 leads to the same marker, line and icon as
    // find_painter.
    const Dictionary all_saved{{"monkey", 4}, {"elephant", 4}, {"partridge", 4}, {"hare", 4}};
    // An owned reward turns a rescue into a return: rescue_FRST points at ForestAnchor until
    // BONEROOT is owned, then at DFSMarker. A crashed airship removes CoreAnchor but leaves line
    // and icon alone. In the liberate_spirits row, monkey at 4 and the absent partridge give no
    // marker, while elephant at 2 and hare at 1 give three between them. A rainbowcolor entry adds
    // Rainbow beside the main quest's marker.
    const std::vector<Case> cases = {
        {"", {}, {}, {}, "", ""},
        {"activate_dfs", {}, {}, {"DFSMarker"}, "QUEST_ACTIVATE", "icoDFS.png"},
        {"rescue_FRST", {}, {}, {"ForestAnchor"}, "QUEST_1ARC", "icoAnchor.png"},
        {"rescue_FRST", {}, {"BONEROOT"}, {"DFSMarker"}, "QUEST_RETURN", "icoDFS.png"},
        {"rescue_MNT", {}, {"COPPERFEATHER"}, {"DFSMarker"}, "QUEST_RETURN", "icoDFS.png"},
        {"rescue_ISL", {}, {}, {"IslandAnchor"}, "QUEST_3ARC", "icoAnchor.png"},
        {"rescue_CR", {}, {}, {"CoreAnchor"}, "QUEST_4ARC", "icoAnchor.png"},
        {"rescue_CR", {{"airship_core_crashed", true}}, {}, {}, "QUEST_4ARC", "icoAnchor.png"},
        {"find_painter", {}, {}, {"Painter"}, "QUEST_PAINTER", "icoPainter.png"},
        {"", all_saved, {}, {"Painter"}, "QUEST_PAINTER", "icoPainter.png"},
        {"liberate_spirits",
         {{"monkey", 4}, {"elephant", 2}, {"hare", 1}},
         {},
         {"Elephant", "MNT_Mirror", "Hare"},
         "QUEST_SPIRITS",
         "actors/utils/assets/icon_asterisk.png"},
        {"activate_dfs",
         {{"rainbowcolor", Array{1, 1, 1}}},
         {},
         {"DFSMarker", "Rainbow"},
         "QUEST_ACTIVATE",
         "icoDFS.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainquest);
        // Setting mainquest on a duplicate leaves the table's own dictionary as written.
        Dictionary quests = c.quests.duplicate();
        quests.set("mainquest", c.mainquest);
        data().set("quests", quests);
        // Built afresh rather than through own(), which merges: BONEROOT from the fourth row would
        // otherwise still be owned in the rows after it.
        Dictionary abilities;
        for (const char* a : c.abilities) abilities.set(a, true);
        data().set("abilities", abilities);
        open();
        EXPECT_EQ(shown_quest_markers(), c.markers);
        EXPECT_EQ(map()->get_node_as<engine::Label>(MAP::QUEST)->get_text(),
                  std::string(c.text).empty() ? "" : engine::TranslationServer::tr(c.text));
        auto tex = map()->get_node_as<engine::TextureRect>(MAP::QUEST_ICON)->get_texture();
        const std::string icon = tex ? tex->get_path() : "";
        // A table icon containing a slash is already a full path; a bare name such as icoDFS.png
        // gets MAP::ICONS in front. An empty entry means no texture or an empty path.
        const std::string expected = std::string(c.icon).empty() ? ""
                                     : std::string(c.icon).find('/') != std::string::npos
                                         ? c.icon
                                         : std::string(MAP::ICONS) + c.icon;
        EXPECT_EQ(icon, expected);
    }
    // An unknown step shows no marker and keeps the line.
    data().set("quests", Dictionary{{"mainquest", "some_other_step"}});
    open();
    EXPECT_TRUE(shown_quest_markers().empty());
    // This is the text of the table's last row, still in the label. Putting another row last
    // changes what has to be expected here.
    EXPECT_EQ(map()->get_node_as<engine::Label>(MAP::QUEST)->get_text(),
              engine::TranslationServer::tr("QUEST_ACTIVATE"));
}

TEST_F(MapTest, LayerKeysStopAtTheEndsAndTheStickSwitchesOncePerPush) {
    begin();
    open();
    // The key presses below are traced from CENTER, so a different starting layer makes the rest
    // meaningless.
    ASSERT_EQ(map()->get_layer(), MAP::CENTER);
    release("ui_up");
    EXPECT_EQ(map()->get_layer(), MAP::AIR);
    release("ui_up");
    EXPECT_EQ(map()->get_layer(), MAP::AIR) << "there is nothing above the air";
    // Three releases from AIR go to CENTER, then CORE, and the third has nowhere further to go.
    release("ui_down");
    release("ui_down");
    release("ui_down");
    EXPECT_EQ(map()->get_layer(), MAP::CORE);
    // One push counts once until the stick comes back: -0.97 switches, -0.99 is still the same
    // push, -0.3 ends it, and the next -0.97 switches again.
    stick(-0.97);
    EXPECT_EQ(map()->get_layer(), MAP::CENTER);
    stick(-0.99);
    EXPECT_EQ(map()->get_layer(), MAP::CENTER) << "held past the ceiling: one layer only";
    stick(-0.3);
    stick(-0.97);
    EXPECT_EQ(map()->get_layer(), MAP::AIR) << "back within the ceiling, then pushed again";
    release("ui_cancel");
    EXPECT_FALSE(map()->is_visible());
}

// Differs from MapTest only in passing true for with_audio.
class MapSoundTest : public MapTest {
protected:
    MapSoundTest() : MapTest(true) {}
};

// Each switch plays the sample of the layer it lands on, also when it stays at an end.
TEST_F(MapSoundTest, EveryLayerSwitchPlaysTheSampleOfTheLayerItShows) {
    begin();
    open();
    engine::AudioStreamPlayer* sample = game::Music::get().get_sample_player();
    ASSERT_NE(sample, nullptr);
    // The steps form one chain starting at CENTER, so each expected layer depends on the rows
    // before it. Repeating ui_up at AIR and ui_down at CORE covers the two ends.
    struct Step {
        const char* action;  // null: the stick pushed up
        int layer;
        const char* sound;
    } steps[] = {
        {"ui_up", MAP::AIR, "sounds/interface_pluck_2.wav"},
        {"ui_up", MAP::AIR, "sounds/interface_pluck_2.wav"},
        {"ui_down", MAP::CENTER, "sounds/interface_pluck_3.wav"},
        {"ui_down", MAP::CORE, "sounds/interface_pluck_7.wav"},
        {"ui_down", MAP::CORE, "sounds/interface_pluck_7.wav"},
        {nullptr, MAP::CENTER, "sounds/interface_pluck_3.wav"},
    };
    for (const Step& s : steps) {
        // The stick step has a null action, which must not reach the std::string constructor.
        SCOPED_TRACE(std::string(s.action ? s.action : "stick") + " to " + s.sound);
        // Stopping first makes is_playing() below prove that this step started the sample. The
        // stream path alone cannot, since repeated steps at an end expect the same file.
        sample->stop();
        s.action ? release(s.action) : stick(-0.97);
        EXPECT_EQ(map()->get_layer(), s.layer);
        ASSERT_NE(sample->get_stream(), nullptr);
        EXPECT_EQ(sample->get_stream()->get_path(), s.sound);
        EXPECT_TRUE(sample->is_playing());
        step_frames(1);
    }
}

// Savepoint and teleporter markers are named after the room plus _save or _teleport; elevators,
// dandelions and shopkeepers use their save key as it is.
TEST_F(MapTest, MarkersComeFromTheSaveOnceEach) {
    begin();
    data().set("savepoints", Dictionary{{"FRM_Side", Vector2(3063, 2988)}});
    // The position is stored as text here and as a Vector2 elsewhere; both forms have to lead to
    // the same map position.
    data().set("teleporters", Dictionary{{"FRM_Silo", "(3900, 3100)"}});
    data().set("elevators", Dictionary{{"e_(3916, 2364)", Vector2(3916, 2364)}});
    data().set("dandelions", Dictionary{{"d_(3644, 812)", Vector2(3644, 812)}});
    data().set("objects", Dictionary{{"shopkeeper_1", Vector2(100, 100)}, {"shopkeeper_2", Vector2(4240, 2600)}});
    open();
    struct Expect {
        const char* name;
        Vector2 world;
    } made[] = {{"FRM_Side_save", {3063, 2988}},
                {"FRM_Silo_teleport", {3900, 3100}},
                {"e_(3916, 2364)", {3916, 2364}},
                {"d_(3644, 812)", {3644, 812}},
                {"shopkeeper_2", {4240, 2600}}};
    for (const Expect& e : made) {
        auto* m = map()->get_node_as<engine::Node2D>(std::string("Markers/") + e.name);
        ASSERT_NE(m, nullptr) << e.name;
        EXPECT_EQ(m->get_position(), MAP::world_to_map(e.world)) << e.name;
    }
    EXPECT_EQ(map()->get_node_or_null("Markers/shopkeeper_1"), nullptr) << "not before the meeting";
    // Edits the saved dictionary in place without storing it back, so it relies on to_dictionary()
    // sharing its contents with the save.
    data().get("quests").to_dictionary().set("meet_shopkeeper", true);
    // Moves the savepoint under an existing marker. After reopening, the marker must still stand
    // at (3063, 2988), which shows that it was neither rebuilt nor moved.
    data().set("savepoints", Dictionary{{"FRM_Side", Vector2(0, 0)}});
    open();
    EXPECT_NE(map()->get_node_or_null("Markers/shopkeeper_1"), nullptr);
    EXPECT_EQ(map()->get_node_as<engine::Node2D>("Markers/FRM_Side_save")->get_position(),
              MAP::world_to_map({3063, 2988}))
        << "a marker stays where it was made";
}

class TeleportTest : public MapTest {
protected:
    // Insertion order matters: it becomes the order of the buttons, and the last entry gets the
    // focus. It differs on purpose from the order by x, which is ISL_Start (2700), FRM_Silo
    // (3900), CR_MapRoom (5600).
    void mailboxes() {
        data().set("teleporters", Dictionary{{"FRM_Silo", Vector2(3900, 3200)},
                                             {"ISL_Start", Vector2(2700, 3200)},
                                             {"CR_MapRoom", "(5600, 6500)"}});
    }
    game::Teleporters* overlay() { return map()->get_node_as<game::Teleporters>(MAP::TELEPORT_OVERLAY); }
    engine::Control* button(const char* room) { return overlay()->get_node_as<engine::Control>(room); }
};

TEST_F(TeleportTest, ButtonsFollowTheSaveAndLinkByPlace) {
    begin();
    open();
    map()->show_teleport_points();
    EXPECT_TRUE(overlay()->is_visible());
    EXPECT_EQ(overlay()->get_child_count(), 0) << "no mailbox, no button";
    mailboxes();
    map()->show_teleport_points();
    ASSERT_EQ(overlay()->get_child_count(), 3);
    EXPECT_EQ(overlay()->get_child(0)->get_name(), "FRM_Silo");
    EXPECT_EQ(overlay()->get_child(2)->get_name(), "CR_MapRoom");
    // A button's position is 10 less on both axes than the map point of its mailbox. The small
    // tolerance absorbs rounding.
    EXPECT_LT(button("ISL_Start")->get_position().distance_to(MAP::world_to_map({2700, 3200}) - Vector2(10, 10)), 1e-3);
    EXPECT_TRUE(button("CR_MapRoom")->has_focus()) << "the last registered";
    // By x: ISL_Start, FRM_Silo, CR_MapRoom.
    EXPECT_EQ(button("ISL_Start")->get_focus_neighbour(engine::Control::FOCUS_LEFT), "");
    // ISL_Start was registered second but lies leftmost, so a link to FRM_Silo on its right can
    // only come from sorting by place.
    EXPECT_EQ(button("ISL_Start")->get_focus_neighbour(engine::Control::FOCUS_RIGHT), button("FRM_Silo")->get_path());
    EXPECT_EQ(button("CR_MapRoom")->get_focus_neighbour(engine::Control::FOCUS_LEFT), button("FRM_Silo")->get_path());
    EXPECT_FALSE(shown("Items"));
    EXPECT_TRUE(shown("TeleportActivate"));
    // The overlay moves over several frames, so its position is read after 20 of them.
    map()->focus_layer(MAP::CORE);
    step_frames(20);
    EXPECT_EQ(overlay()->get_position(), Vector2(0, -234)) << "the buttons move with the layer shown";
    // Teleport mode reuses the quest label for its prompt.
    EXPECT_EQ(map()->get_node_as<engine::Label>(MAP::QUEST)->get_text(),
              engine::TranslationServer::tr("G_SELECT_TELEPORT"));
}

TEST_F(TeleportTest, ANearMailboxOnlyClosesTheMap) {
    begin();
    mailboxes();
    open();
    map()->show_teleport_points();
    // Set by hand so that the check after teleport() shows the call lifting it.
    game::Effects::get().set_softpause(true);
    int coverings = 0;
    game::Effects::get().connect_fn(game::Effects::TRANSITION_IN_FINISHED, map(),
                                    [&](const engine::Variant*, int) { ++coverings; });
    // She stands 20 and 10 units from the mailbox, about 22 in a straight line, which counts as
    // already being there.
    player()->set_global_position({2720, 3210});
    overlay()->teleport({2700, 3200}, "ISL_Start");
    EXPECT_FALSE(map()->is_visible());
    EXPECT_FALSE(game::Effects::get().softpause_active);
    // Two seconds of frames give a delayed transition time to start and be counted.
    step_frames(120);
    EXPECT_EQ(coverings, 0);
}

TEST_F(TeleportTest, AFarMailboxTeleportsAndLiftsTheSoftPauseASecondLater) {
    begin();
    mailboxes();
    open();
    map()->show_teleport_points();
    // Set to false beforehand, so a teleport that wrongly marked her as outside would show up
    // below.
    world()->_player_is_outside = false;
    overlay()->teleport({3900, 3200}, "FRM_Silo");
    EXPECT_TRUE(game::Effects::get().softpause_active);
    ASSERT_TRUE(world()->is_transition_locked());
    ASSERT_TRUE(settle());
    step_frames(2);
    // She arrives 6 units below the mailbox: y 3200 becomes 3206.
    EXPECT_EQ(player()->get_global_position(), Vector2(3900, 3206));
    EXPECT_TRUE(world()->get_room_in_tree(std::string("FRM_Silo"))->is_visible());
    EXPECT_FALSE(world()->is_outside()) << "a teleport keeps the outdoor flag";
    step_until([] { return !game::Effects::get().softpause_active; }, 120);
    EXPECT_FALSE(game::Effects::get().softpause_active);
}

TEST_F(TeleportTest, WithoutATransitionSheIsPlacedAtOnce) {
    begin();
    mailboxes();
    open();
    map()->show_teleport_points();
    // Another transition runs: the teleport's own does not start.
    ASSERT_TRUE(world()->transition_to_room(map()->get_room_position("FRM_Side") + Vector2(50, 50), 0));
    // As the world is already in a transition, she is put at the target directly, again 6 units
    // below it. Two frames are enough, with no settling in between.
    overlay()->teleport({5600, 6500}, "CR_MapRoom");
    step_frames(2);
    EXPECT_EQ(player()->get_global_position(), Vector2(5600, 6506));
    // The soft pause has to end on this path too, although no transition of its own ran.
    ASSERT_TRUE(step_until([] { return !game::Effects::get().softpause_active; }, 200));
}

TEST_F(MapTest, AMarkerWithATimeOffsetFadesInHalfASecondLater) {
    begin();
    auto* late = map()->get_node_as<game::MapMarker>("Markers/Quest/DFSMarker");
    auto* now = map()->get_node_as<game::MapMarker>("Markers/PlayerPosition");
    ASSERT_TRUE(late && now);
    // The test relies on the scene giving this marker an offset; without one both markers would
    // fade alike.
    ASSERT_TRUE(late->time_offset);
    late->hide_marker();
    now->hide_marker();
    EXPECT_EQ(late->get_modulate().a, 0.0);
    late->show_marker();
    now->show_marker();
    // At 60 frames a second this is 0.25 s: the plain marker is past half, the offset one has not
    // begun. The 30 frames below bring it to 0.75 s, leaving the late marker the same 0.25 s of
    // fading after its half second.
    step_frames(15);
    EXPECT_GT(now->get_modulate().a, 0.5);
    EXPECT_EQ(late->get_modulate().a, 0.0);
    step_frames(30);
    EXPECT_GT(late->get_modulate().a, 0.5);
}

}  // namespace
