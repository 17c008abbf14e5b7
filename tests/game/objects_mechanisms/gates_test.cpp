/*
 * Checks gates that open and close on events, saved flags or planted bees. A test places a gate,
 * fires an event through Effects or changes the save data, lets the animation run out, and then
 * compares is_open with what is drawn and what blocks the way. begin() has to come first, because
 * positions are taken from vessa. How a gate starts depends on the save data at the moment it is
 * placed, so the flags are set before that.
 */
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/BeeGate.hpp"
#include "game/actors/objects/MechanicalGate.hpp"
#include "game/actors/objects/ToothDoor.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "tests/game/objects_mechanisms/mechanisms_fixture.hpp"

using engine::Vector2;
using game::Effects;
using game::MechanicalGate;

namespace {

class Gates : public MechanismsFixture {
protected:
    MechanicalGate* gate(MechanicalGate::Versions v, const char* scene = "actors/objects/MechanicalGate",
                         const char* style = "regular") {
        // Version and style are set in the callback as part of the placing, because the gate's
        // state and picture already depend on them when it is returned.
        return place<MechanicalGate>(scene, vessa->get_global_position() + Vector2(120, 0), [&](MechanicalGate* g) {
            g->version = v;
            g->style = style;
        });
    }
    // Frame and blocking shape agree with is_open once the animations are over.
    static void expect_consistent(game::GATE* g, int open_frame) {
        // Takes the common GATE type, so it serves mechanical gates and tooth doors; the caller
        // supplies the frame that means open, while closed is frame 0 for both.
        auto* sprite = g->get_node_as<engine::Sprite>("Sprite");
        auto* shape = g->get_node_as<engine::CollisionShape2D>("Collision");
        EXPECT_EQ(sprite->get_frame(), g->is_open ? open_frame : 0) << g->get_name();
        // The shape is switched off exactly when the gate is open; a mismatch would mean an open
        // gate that blocks or a closed one that lets her through.
        EXPECT_EQ(shape->is_disabled(), g->is_open) << g->get_name();
    }
};

TEST_F(Gates, EachVersionAnswersOnlyItsOwnEventsAndEndsConsistent) {
    begin();
    // The order matters: each name belongs to the column with the same index in `after` below.
    const char* events[] = {"open_dfs_gates",           "open_dfs_upgrade_gates", "wispking_defeated",
                            "wisp_pentagram_activated", "conductor_defeated",     "activate_conductor"};
    struct Row {
        MechanicalGate::Versions version;
        // The boss versions start open and close when the fight begins, while the two DFS versions
        // start closed and wait for their event.
        bool placed_open;
        bool after[6];  // is_open after each event alone, from the placement state
    } rows[] = {
        {MechanicalGate::NONE, true, {true, true, true, true, true, true}},
        {MechanicalGate::DFS_ACTIVATE, false, {true, false, false, false, false, false}},
        {MechanicalGate::DFS_UPGRADE, false, {false, true, false, false, false, false}},
        {MechanicalGate::WISP_KING, true, {true, true, true, false, true, true}},
        {MechanicalGate::CONDUCTOR, true, {true, true, true, true, true, false}},
    };
    for (const Row& row : rows) {
        for (int e = 0; e < 6; ++e) {
            // A new gate for each pair of version and event, 30 in all, so no result depends on an
            // event fired before.
            MechanicalGate* g = gate(row.version);
            step_frames(1);
            // Checked anew for every event, which also shows that earlier events left nothing
            // behind that changes how a gate is placed.
            EXPECT_EQ(g->is_open, row.placed_open) << row.version;
            Effects::get().trigger_event(events[e]);
            step_frames(45);
            EXPECT_EQ(g->is_open, row.after[e]) << "version " << row.version << ", " << events[e];
            expect_consistent(g, MechanicalGate::OPEN_FRAME);
            // Removed before the next one is placed on the same spot.
            g->free();
        }
    }
    // A closed boss gate opens again at the fight's end.
    MechanicalGate* wisp = gate(MechanicalGate::WISP_KING);
    // The table fires each event alone, where the defeat finds the gate already open. Only this
    // order shows that the defeat opens a closed one.
    Effects::get().trigger_event("wisp_pentagram_activated");
    step_frames(45);
    Effects::get().trigger_event("wispking_defeated");
    step_frames(45);
    EXPECT_TRUE(wisp->is_open);
    expect_consistent(wisp, MechanicalGate::OPEN_FRAME);
}

TEST_F(Gates, AGatePlacedAfterItsFlagStandsOpenWithoutAnimation) {
    begin();
    engine::Dictionary quests = savedata("quests");
    // Set before placing, because the flag is looked up when the gate enters the world.
    quests.set("dfs_activated", true);
    MechanicalGate* activated = gate(MechanicalGate::DFS_ACTIVATE);
    MechanicalGate* upgrade = gate(MechanicalGate::DFS_UPGRADE);
    EXPECT_TRUE(activated->is_open);
    EXPECT_TRUE(activated->is_draw_behind_parent_enabled());
    // No frame has passed since the placing, so sprite and shape must be right at once, without an
    // animation to bring them there.
    expect_consistent(activated, MechanicalGate::OPEN_FRAME);
    EXPECT_FALSE(activated->get_node_as<engine::AnimationPlayer>("Anim")->is_playing());
    EXPECT_FALSE(upgrade->is_open) << "the upgrade gate waits for its own flag";
    EXPECT_FALSE(upgrade->is_draw_behind_parent_enabled());
    expect_consistent(upgrade, MechanicalGate::OPEN_FRAME);
    // The first upgrade gate was placed without this flag, so a new one is needed to see it take
    // effect.
    quests.set("dfs_upgraded", true);
    EXPECT_TRUE(gate(MechanicalGate::DFS_UPGRADE)->is_open);
}

TEST_F(Gates, TheTextureFollowsOrientationAndStyleOnlyInsideTheWorld) {
    // Outside the world the scene's picture stays.
    auto outside = engine::PackedScene::load("actors/objects/MechanicalGateVertical")->instance();
    auto* lone = static_cast<MechanicalGate*>(outside.get());
    lone->style = "dark";
    // Added to the root and not to the world's foreground, so the "dark" style set above must have
    // no effect.
    tree().get_root()->add_child(std::move(outside));
    EXPECT_EQ(lone->get_node_as<engine::Sprite>("Sprite")->get_texture()->get_path(),
              "actors/objects/assets/MechanicalGateVertical_regular.png");
    lone->free();

    begin();
    // The path of the picture tells which variant was chosen.
    auto texture = [](MechanicalGate* g) {
        return g->get_node_as<engine::Sprite>("Sprite")->get_texture()->get_path();
    };
    EXPECT_EQ(texture(gate(MechanicalGate::NONE, "actors/objects/MechanicalGateVertical", "dark")),
              "actors/objects/assets/MechanicalGateVertical_dark.png");
    // The version wins over the style here: "dark" was asked for, but an upgrade gate gets the
    // light picture.
    EXPECT_EQ(texture(gate(MechanicalGate::DFS_UPGRADE, "actors/objects/MechanicalGate", "dark")),
              "actors/objects/assets/MechanicalGate_light.png");

    // Has to exist before the gates are placed, as the message is logged during placing.
    engine::log::Capture log;
    MechanicalGate* odd = gate(MechanicalGate::NONE, "actors/objects/MechanicalGate", "golden");
    gate(MechanicalGate::NONE, "actors/objects/MechanicalGate", "golden");
    EXPECT_EQ(texture(odd), "actors/objects/assets/MechanicalGate_regular.png");
    EXPECT_TRUE(log.contains("MechanicalGate_golden.png"));
    // Two gates asked for the same absent picture, yet one line is logged, so the message is not
    // repeated for each gate.
    EXPECT_EQ(log.lines(), 1) << log.text();
}

TEST_F(Gates, AToothDoorOpensOnItsEventRecordsItWithoutSavingAndPlaysOpenWhenSaved) {
    begin();
    const Vector2 at = vessa->get_global_position() + Vector2(120, 0);
    // Each call puts a new door on the same spot, with its event name set as part of the placing.
    auto door = [&](const std::string& event) {
        return place<game::ToothDoor>("actors/objects/ToothDoor", at,
                                      [&](game::ToothDoor* d) { d->trigger_event = event; });
    };
    game::ToothDoor* graveyard = door("open_graveyard_tooth");
    game::ToothDoor* nameless = door("");
    // An event meant for another door must leave this one closed.
    Effects::get().trigger_event("open_other_door");
    Effects::get().trigger_event("");
    step_frames(2);
    EXPECT_FALSE(graveyard->is_open);
    EXPECT_FALSE(nameless->is_open) << "an empty event name opens no door";
    EXPECT_FALSE(savedata("objects").has(""));

    Effects::get().trigger_event("open_graveyard_tooth");
    step_frames(40);
    EXPECT_TRUE(graveyard->is_open);
    expect_consistent(graveyard, game::ToothDoor::OPEN_FRAME);
    // The event name itself is the key in the saved objects, which is how a door placed later
    // finds out that it was opened.
    EXPECT_EQ(savedata("objects").get("open_graveyard_tooth"), engine::Variant(true));
    EXPECT_FALSE(std::filesystem::exists(game::Save::get().slot_path(game::Save::get().current_save_index)))
        << "the door leaves the saving to whoever fired the event";

    // Placed again with the key saved: it plays "open" rather than standing open silently.
    game::ToothDoor* again = door("open_graveyard_tooth");
    auto* anim = again->get_node_as<engine::AnimationPlayer>("Anim");
    // Unlike the mechanical gate, which stands open without an animation, so its frame and shape
    // are checked only after the animation has ended.
    EXPECT_TRUE(anim->is_playing());
    EXPECT_EQ(anim->get_current_animation(), "open");
    step_frames(40);
    expect_consistent(again, game::ToothDoor::OPEN_FRAME);
}

TEST_F(Gates, ABeeGateFollowsItsQueensAtTheNextCheck) {
    begin();
    const Vector2 at = vessa->get_global_position() + Vector2(150, -60);
    auto* g = place<game::BeeGate>("actors/objects/BeeGate", at);
    // Long enough for the gate to make its check with no bee near, so staying closed is a real
    // result.
    step_frames(40);
    EXPECT_FALSE(g->is_open);
    const Vector2 receiver = g->get_node_as<engine::Node2D>("PowerReceiver")->get_global_position();
    auto bee = [&](bool planted) {
        // The bee is built by hand with its type, planted flag, collision layer and a small
        // circle, since without a layer and a shape the physics world could not find it.
        auto b = std::make_unique<TestBee>();
        b->type = game::GRABBABLE::BEE;
        b->is_planted = planted;
        b->set_collision_layer(1u << 10);
        auto s = std::make_unique<engine::CollisionShape2D>();
        s->set_shape(std::make_shared<engine::CircleShape2D>(4));
        b->add_child(std::move(s));
        // add_child takes the ownership and returns the plain pointer, and only then is the bee
        // moved onto the receiver.
        TestBee* raw = game::WorldManager::get().get_foreground()->add_child(std::move(b));
        raw->set_global_position(receiver);
        return raw;
    };
    // Stays on the receiver until the end, so its presence also does not keep the gate open once
    // the planted bees are gone.
    TestBee* loose = bee(false);
    step_frames(40);
    EXPECT_FALSE(g->is_open) << "a queen that is not planted powers nothing";
    TestBee* first = bee(true);
    TestBee* second = bee(true);
    // The gate looks for queens at intervals, so opening is awaited with a limit and not expected
    // in a certain frame.
    ASSERT_TRUE(step_until([&] { return g->is_open; }, 40));
    first->free();
    // The same 40 frames in which it has to open or close elsewhere in this test, so a check falls
    // into them.
    step_frames(40);
    EXPECT_TRUE(g->is_open) << "the second queen still powers it";
    second->free();
    step_frames(2);
    EXPECT_TRUE(g->is_open) << "the gate closes at its next check, not at once";
    ASSERT_TRUE(step_until([&] { return !g->is_open; }, 40));
    auto* small = g->get_node_as<engine::CollisionShape2D>("CollisionS");
    // Being closed means that the small shape blocks and the other one is off.
    EXPECT_FALSE(small->is_disabled());
    EXPECT_TRUE(g->get_node_as<engine::CollisionShape2D>("CollisionM")->is_disabled());
    loose->free();
}

}  // namespace
