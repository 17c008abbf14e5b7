// The backpack of the HUD: slots, saving and restoring, the floppy disk, packing and taking out.
#include "engine/scene/packed_scene.hpp"
#include "game/global/UI/Hud/HudHint.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/hud/hud_fixture.hpp"

VREGISTER(TestPacked)

namespace {

using engine::Array;
using engine::Dictionary;

class Backpack : public HudFixture {};

// Each row builds a HUD, puts two objects in it and then grants upgrades. The size has to be the
// largest one granted: BACKPACK3 followed by BACKPACK2 stays at 30 and does not shrink to 20.
TEST_F(Backpack, SlotCountsFollowTheLargestUpgradeWhateverTheOrder) {
    struct Row {
        std::vector<const char*> granted;
        int slots;
    };
    const Row rows[] = {{{}, 10}, {{"BACKPACK2"}, 20}, {{"BACKPACK3"}, 30}, {{"BACKPACK2", "BACKPACK3"}, 30},
                        {{"BACKPACK3", "BACKPACK2"}, 30}};
    for (const Row& r : rows) {
        // With this quest set the HUD makes no floppy. Otherwise a new floppy would take a slot
        // and the checks on slots 0 and 1 would be off.
        set_quest("dfs_activated");
        game::HUD* h = make_hud();
        ASSERT_NE(h, nullptr);
        // The objects go in before the upgrades, so the checks below also cover a slot list that
        // is resized while it is occupied.
        h->add_object(add_object("StonesSoul"));
        h->add_object(add_object("TitansEye"));
        for (const char* a : r.granted) h->add_ability(a);
        EXPECT_EQ(h->backpack_size, r.slots);
        EXPECT_EQ(int(h->object_list.size()), r.slots);
        EXPECT_EQ(slot_kinds()[0], "StonesSoul") << "objects keep their slots";
        EXPECT_EQ(slot_kinds()[1], "TitansEye");
    }
    // From the save at the start, in the stored order.
    own("BACKPACK3");
    // The smaller upgrade is stored last on purpose: a load that let the last entry win would end
    // at 20.
    own("BACKPACK2");
    EXPECT_EQ(make_hud()->backpack_size, 30);
}

TEST_F(Backpack, ARestoredBackpackClosesGapsAndSetsParametersBeforeTheTree) {
    set_quest("dfs_activated");
    Dictionary stored;
    // A stored entry maps a slot number to a pair of scene path and parameter array. The keys 2, 7
    // and 9 leave gaps, and restoring moves the objects up to slots 0, 1 and 2 in key order.
    stored.set(int64_t(2), Array{"actors/objects/TestPacked", Array{7}});
    stored.set(int64_t(7), Array{"actors/objects/StonesSoul", Array{}});
    stored.set(int64_t(9), Array{"actors/objects/TitansEye", Array{}});
    savedata().set("backpack", stored);
    game::HUD* h = make_hud();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(slot_kinds()[0], "TestPacked");
    EXPECT_EQ(slot_kinds()[1], "StonesSoul");
    EXPECT_EQ(slot_kinds()[2], "TitansEye") << "the last slot comes back like any other";
    auto* packed = dynamic_cast<TestPacked*>(h->slot(0));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->version, 7);
    // The parameter 7 has to arrive while the node is still outside the tree, so that code run on
    // entering the tree can already use it.
    EXPECT_TRUE(packed->set_outside_tree);
    EXPECT_TRUE(packed->is_inside_tree()) << "packed objects stay live nodes";
    EXPECT_TRUE(packed->is_in_group("grabbables"));
    // A packed object counts as grabbed although nobody holds it, so the grabbed state together
    // with an empty _grabbed_by is valid here.
    EXPECT_EQ(packed->state, game::GRABBABLE::GRAB);
    EXPECT_EQ(packed->_grabbed_by.get(), nullptr);

    // Saving writes the occupied slots only, last slot included.
    h->add_ability("BACKPACK2");
    // Three slots are taken by the restored objects, so i runs from 3 to 19 and adds 17 more,
    // which fills all 20.
    for (int i = 3; i < 20; ++i) h->add_object(add_object("StonesSoul"));
    ASSERT_EQ(h->used_slots(), 20);
    EXPECT_EQ(h->set_savedata(), 0);
    const Dictionary saved = savedata().get("backpack").to_dictionary();
    EXPECT_EQ(saved.size(), 20);
    EXPECT_EQ(saved.get(int64_t(19)).to_array()[0].to_string(), "actors/objects/StonesSoul");
    // The parameter that came in with the restored object is written back with it, so a load
    // followed by a save keeps the 7.
    EXPECT_EQ(saved.get(int64_t(0)).to_array()[1].to_array(), Array{7});
}

// The stored paths are data and may name anything. An entry is restored if it is a well-formed
// pair that leads to an object which can be carried; the others are skipped one by one and do not
// stop the load.
TEST_F(Backpack, OnlyKnownObjectScenesAreRestored) {
    set_quest("dfs_activated");
    const char* bad[] = {"scenes/World",
                         "../x",
                         "/etc/passwd",
                         "actors/objects/Nope",
                         "actors/objects/../../scenes/World",
                         "actors/objects/AreaTrigger"};  // an object scene, but nothing to carry
    Dictionary stored;
    // The key runs on through all groups: 0 to 5 are the bad paths, 6 is the valid TitansEye, 7
    // and 8 have the wrong shape. Key 6 is the one that survives, and it ends up in slot 0.
    int64_t slot = 0;
    for (const char* path : bad) stored.set(slot++, Array{path, Array{}});
    stored.set(slot++, Array{"actors/objects/TitansEye", Array{}});
    stored.set(slot++, "not a pair");
    stored.set(slot++, Array{"actors/objects/StonesSoul", "no parameters"});
    savedata().set("backpack", stored);
    ASSERT_NE(make_hud(), nullptr);
    EXPECT_EQ(hud()->used_slots(), 1);
    EXPECT_EQ(slot_kinds()[0], "TitansEye");
    // An empty slot alone would not show that the refused scene stayed out of the tree, so the
    // tree is searched as well.
    EXPECT_EQ(tree().get_root()->find_node("World", true), nullptr);
    // The saved format stays: the next save writes what was restored.
    hud()->set_savedata();
    EXPECT_EQ(savedata().get("backpack").to_dictionary().size(), 1);
}

TEST_F(Backpack, EntriesBeyondTheSlotsGoIntoTheWorldNextFrame) {
    set_quest("dfs_activated");
    auto* fg = room->add_child(std::make_unique<engine::Node2D>());
    // The foreground has to be set before the HUD is made, because objects that find no slot
    // become its children.
    game::WorldManager::get().set_foreground(fg);
    Dictionary stored;
    // Twelve entries meet ten slots, so two are left over for the world.
    for (int64_t i = 0; i < 12; ++i) stored.set(i, Array{"actors/objects/StonesSoul", Array{}});
    savedata().set("backpack", stored);
    ui->add_player_ui_entites();
    EXPECT_EQ(hud()->used_slots(), 10);
    EXPECT_EQ(int(hud()->object_list.size()), 10) << "never written past the slot list";
    // Right after the HUD is made the foreground is still empty; the two leftovers arrive during
    // the steps that follow.
    EXPECT_EQ(fg->get_child_count(), 0);
    step(2);
    ASSERT_EQ(fg->get_child_count(), 2) << "nothing is lost";
    auto* dropped = dynamic_cast<game::GRABBABLE*>(fg->get_child(0));
    ASSERT_NE(dropped, nullptr);
    // An object put into the world is in the dropped state, unlike a packed one, which is in the
    // grabbed state.
    EXPECT_EQ(dropped->state, game::GRABBABLE::DROP);
}

TEST_F(Backpack, TheFloppyIsMadeOnlyWhenNoneExists) {
    struct Row {
        const char* name;
        bool packed, in_world, dfs_activated, full;
        int floppies, in_slots;  // floppies anywhere, and in the backpack
    };
    // An existing floppy, packed or lying in the world, prevents a second one, and so does the
    // quest. With a full backpack the floppy is still made, but it goes to the foreground: one
    // floppy in total, none in a slot.
    const Row rows[] = {
        {"none anywhere", false, false, false, false, 1, 1},
        {"one packed", true, false, false, false, 1, 1},
        {"one in the world", false, true, false, false, 1, 0},
        {"dfs_activated", false, false, true, false, 0, 0},
        {"a full backpack", false, false, false, true, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Save data and scene tree carry over from row to row, so quests, backpack and loose
        // objects are cleared first. A floppy left from the row before would count as existing and
        // keep a new one from being made.
        savedata().set("quests", Dictionary());
        savedata().erase("backpack");
        for (engine::Node* n : tree().get_nodes_in_group("grabbables")) n->free();
        auto* fg = room->add_child(std::make_unique<engine::Node2D>());
        game::WorldManager::get().set_foreground(fg);
        Dictionary stored;
        if (r.packed) stored.set(int64_t(4), Array{"actors/objects/ComponentFloppy", Array{1}});
        if (r.full)
            for (int64_t i = 0; i < 10; ++i) stored.set(i, Array{"actors/objects/StonesSoul", Array{}});
        if (r.packed || r.full) savedata().set("backpack", stored);
        if (r.in_world) add_object("ComponentFloppy");
        if (r.dfs_activated) set_quest("dfs_activated");
        // Taking the player interface down and adding it again gives a new HUD, which reads the
        // save data prepared for this row.
        ui->remove_player_ui_entites();
        ui->add_player_ui_entites();
        // Objects without a slot reach the world some frames after the HUD is made, so the
        // floppies are counted after a few steps.
        step(3);
        EXPECT_EQ(floppies(), r.floppies);
        int in_slots = 0;
        for (int i = 0; i < int(hud()->object_list.size()); ++i)
            if (hud()->slot(i) && hud()->slot(i)->get_object_name() == "ComponentFloppy") ++in_slots;
        EXPECT_EQ(in_slots, r.in_slots);
        if (r.full) {
            EXPECT_EQ(hud()->used_slots(), 10) << "slots unchanged";
            ASSERT_EQ(fg->get_child_count(), 1);
            auto* floppy = dynamic_cast<game::GRABBABLE*>(fg->get_child(0));
            ASSERT_NE(floppy, nullptr);
            EXPECT_EQ(floppy->state, game::GRABBABLE::DROP);
            EXPECT_EQ(floppy->direction, engine::Vector2(0, 1));
        }
        // This also frees a floppy dropped into the foreground, and the next row gets a new
        // foreground of its own.
        fg->free();
    }
}

TEST_F(Backpack, AMissingFloppySceneIsLoggedAndTheHudGoesOn) {
    // The replacement file is a readable scene, but its root is a plain Node2D and not something
    // the backpack can carry. No quest is set, so the HUD does try to make the floppy.
    write_data("actors/objects/ComponentFloppy.json", R"({"root": {"type": "Node2D", "name": "ComponentFloppy"}})");
    // A scene cached earlier would hide the file just written.
    engine::ResourceLoader::clear_cache();
    ASSERT_NE(make_hud(), nullptr);
    EXPECT_EQ(hud()->used_slots(), 0);
    EXPECT_EQ(floppies(), 0);
}

// Taking out happens in two parts: the call empties the slot, and the signal with the object
// follows one frame later. Closing the ring and ending the pause wait for that second part.
TEST_F(Backpack, TakingOutHandsTheObjectOverOneFrameAfterTheSlotIsFreed) {
    set_quest("dfs_activated");
    own("BACKPACK");
    ASSERT_NE(make_hud(), nullptr);
    pack({"TitansEye"});
    std::vector<engine::Node*> got;
    // The receiver has to move the object out of the HUD inside this callback. If it stays there
    // it is packed again, as the next test shows.
    hud()->connect_fn(game::HUD::OBJECT_RETRIEVED, hud(), [&](const engine::Variant* a, int) {
        got.push_back(a[0].to_object() ? static_cast<engine::Node*>(a[0].to_object()) : nullptr);
        // The one who takes it moves it out of the HUD.
        auto* n = got.back();
        n->reparent(room, false);
    });
    hud()->open_backpack(room);
    EXPECT_TRUE(tree().is_paused());
    step(12);
    hud()->get_object_from_containers();
    // In this one frame the object is in no slot and has not been handed over either.
    EXPECT_EQ(hud()->used_slots(), 0) << "the slot is freed at once";
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(tree().is_paused()) << "the ring closes after the hand-over";
    step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->get_name(), "TitansEye");
    EXPECT_FALSE(tree().is_paused());
    EXPECT_FALSE(ring()->is_open());
}

TEST_F(Backpack, AnObjectNobodyTakesGoesBack) {
    set_quest("dfs_activated");
    ASSERT_NE(make_hud(), nullptr);
    pack({"TitansEye"});
    // No receiver is connected, so nothing moves the object away, and two steps later it has its
    // slot and its container back.
    hud()->get_object_from_containers(true);
    step(2);
    EXPECT_EQ(hud()->used_slots(), 1);
    EXPECT_EQ(container_names(), std::vector<std::string>{"TitansEye"});
}

TEST_F(Backpack, APackedObjectFreedBySomeoneElseLeavesItsSlotAndContainer) {
    set_quest("dfs_activated");
    ASSERT_NE(make_hud(), nullptr);
    pack({"StonesSoul", "StonesSoul", "TitansEye"});
    // The two removals cover both ways a node can go: queued here, at once further down. With one
    // of two StonesSoul left, the container stays but its Circle is hidden.
    hud()->slot(0)->queue_free();
    step(2);
    EXPECT_EQ(hud()->used_slots(), 2);
    EXPECT_EQ(ring()->container("StonesSoul")->get_node_as<engine::CanvasItem>("Circle")->is_visible(), false);
    // TitansEye is still in slot 2 although slot 0 is empty: slots do not move up when an object
    // leaves during play.
    hud()->slot(2)->free();
    step(2);
    EXPECT_EQ(container_names(), std::vector<std::string>{"StonesSoul"});
    EXPECT_EQ(hud()->used_slots(), 1);
}

TEST_F(Backpack, ReleasingTheRingWithNothingPackedClosesIt) {
    set_quest("dfs_activated");
    ASSERT_NE(make_hud(), nullptr);
    hud()->open_backpack(room);
    step(12);
    // With nothing to hand over there is no frame to wait for, so the ring is closed and the pause
    // ended when the call returns.
    hud()->get_object_from_containers();
    EXPECT_FALSE(tree().is_paused());
    EXPECT_FALSE(ring()->is_open());
    // A closed ring leaves another pause alone.
    tree().set_pause(true);
    // The pause was set by someone else this time. Ending it here would resume the game under,
    // say, an open menu.
    hud()->get_object_from_containers();
    EXPECT_TRUE(tree().is_paused());
    tree().set_pause(false);
}

TEST_F(Backpack, FullAndAddHintsAndTheSlotText) {
    set_quest("dfs_activated");
    ASSERT_NE(make_hud(), nullptr);
    pack({"StonesSoul", "StonesSoul", "TitansEye"});
    hud()->backpack_hint("amount_show");
    auto* text = hud()->get_node_as<engine::Label>("HudHint/Text");
    // The text shows used slots, then the slot count.
    EXPECT_EQ(text->get_text(), "3|10");
    // Three objects are packed already, so seven more reach the ten slots, and can_add_object has
    // to agree before each one.
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(hud()->can_add_object());
        hud()->add_object(add_object("StonesSoul"));
    }
    EXPECT_FALSE(hud()->can_add_object());
    EXPECT_EQ(text->get_text(), "Backpack full");
    EXPECT_TRUE(text->is_visible());
    // Without a slot, add_object refuses and the object stays where it is.
    game::GRABBABLE* extra = add_object("TitansEye");
    hud()->add_object(extra);
    // The test's add_object puts the object into the room, so the room as parent shows that the
    // HUD did not take it.
    EXPECT_EQ(extra->get_parent(), room);
}

TEST_F(Backpack, SoftPauseHidesTheHudAndOnlyTheBackpackShowsItAgain) {
    set_quest("dfs_activated");
    ASSERT_NE(make_hud(), nullptr);
    auto* anim = hud()->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    hud()->set_softpause(true);
    EXPECT_EQ(anim->get_assigned_animation(), "hide");
    step(30);
    hud()->set_softpause(false);
    // Ending the soft pause does not bring the HUD back by itself. Ownership is looked at on each
    // call, so the same call after own shows it.
    EXPECT_EQ(anim->get_assigned_animation(), "hide") << "hidden until the backpack is owned";
    own("BACKPACK");
    hud()->set_softpause(false);
    EXPECT_EQ(anim->get_assigned_animation(), "show");
}

TEST(HudHintTable, RowsOfTheTable) {
    struct Row {
        const char* hint;
        const char* animation;
        bool text_shown;
        const char* sound;
    };
    const Row rows[] = {{"full", "blink", true, "sounds/Backpack_full.wav"},
                        {"heavy", "blink", true, "sounds/Backpack_full.wav"},
                        {"amount_show", "show", true, nullptr},
                        {"add_object", "short_blink", false, nullptr},
                        {"full_health", "blink", true, nullptr},
                        {"compendium", "blink", true, "sounds/interface_rise_8.wav"},
                        {"hide", "hide", true, nullptr}};
    for (const Row& r : rows) {
        const game::HudHint::Row* row = game::HudHint::row_of(r.hint);
        ASSERT_NE(row, nullptr) << r.hint;
        EXPECT_STREQ(row->animation, r.animation) << r.hint;
        EXPECT_EQ(row->text_shown, r.text_shown) << r.hint;
        // A row without a sound holds a null pointer, which a std::string must not be built from,
        // so null is turned into an empty string on both sides.
        EXPECT_EQ(row->sound ? std::string(row->sound) : "", r.sound ? std::string(r.sound) : "") << r.hint;
    }
    // An unknown hint gives null, so a caller has to check the row before using it.
    EXPECT_EQ(game::HudHint::row_of("something else"), nullptr);
    EXPECT_EQ(game::HudHint::slot_text(3, 10), "3|10");
}

}  // namespace
