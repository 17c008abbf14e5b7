/*
 * Checks how a running world reacts when characters, objects and the player change rooms, and how
 * the HUD, mouse pointer, touch buttons, scene teardown and drawing behave around that. RoomTest
 * starts the world and counts each finished covering of the screen, so a test that expects no room
 * change compares that count with zero. Positions are given relative to a room and converted to
 * world coordinates.
 */
#include "engine/input/input.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "game/actors/npcs/NPC.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"

namespace {

using engine::Vector2;
using game::Effects;

class RoomTest : public WorldFixture {
protected:
    // The counter is connected after the world has settled, so a covering during the start is not
    // counted.
    void begin() {
        ASSERT_NE(start_world(), nullptr);
        ASSERT_TRUE(settle());
        step_frames(2);
        Effects::get().connect_fn(Effects::TRANSITION_IN_FINISHED, &Effects::get(),
                                  [this](const engine::Variant*, int) { ++coverings; });
    }
    // Adds the room's world position to a point inside it, which keeps the tests independent of
    // where rooms lie.
    Vector2 at(const char* room, Vector2 local) const { return map()->get_room_position(room) + local; }
    // The collision shape and position are set before the node enters the tree, so the rooms meet
    // a complete body in its place. The tree owns the result; the raw pointer dangles once the
    // world frees the node.
    template <class T>
    T* spawn(Vector2 where) {
        auto node = std::make_unique<T>();
        auto shape = std::make_unique<engine::CollisionShape2D>();
        shape->set_shape(std::make_shared<engine::CircleShape2D>(3.0));
        node->add_child(std::move(shape));
        node->set_position(where);
        return world()->Foreground()->add_child(std::move(node));
    }
    TestHudPart* hud_part(const char* name) { return static_cast<TestHudPart*>(ui->Hud()->get_node(name)); }
    int coverings = 0;
};

TEST_F(RoomTest, CharactersAndLooseWaterLeavingIntoNoRoomAreFreed) {
    begin();
    // ISL_Start's neighbour FRM_Side is loaded; west of the island lies no loaded room.
    auto* walker = spawn<game::NPC>(at("ISL_Start", {300, 128}));
    auto* stray = spawn<game::NPC>(at("ISL_Start", {100, 60}));
    auto* water = spawn<game::GRABBABLE>(at("ISL_Start", {100, 100}));
    auto* carried = spawn<game::GRABBABLE>(at("ISL_Start", {100, 120}));
    water->type = carried->type = game::GRABBABLE::WATER;
    // Two bodies of the same type differ only in state, which isolates the rule that carried water
    // is spared.
    water->state = game::GRABBABLE::DROP;
    carried->state = game::GRABBABLE::GRAB;
    // Some of these nodes are about to be freed, so the checks at the end ask the handles and
    // leave the raw pointers alone.
    engine::Handle<engine::Node> hw(walker), hs(stray), hwater(water), hcarried(carried);
    // The bodies first spend a few frames inside the room, so that the move below is seen as
    // leaving it.
    step_frames(3);
    walker->set_position(at("FRM_Side", {100, 128}));
    // Shifting x by 600 takes local x from 100 to -500, west of the room.
    for (engine::Node2D* n : {static_cast<engine::Node2D*>(stray), static_cast<engine::Node2D*>(water),
                              static_cast<engine::Node2D*>(carried)})
        n->set_position(n->get_position() - Vector2(600, 0));
    step_frames(4);
    EXPECT_TRUE(hw.is_valid()) << "walked into a loaded neighbour";
    EXPECT_FALSE(hs.is_valid());
    EXPECT_FALSE(hwater.is_valid()) << "dropped water goes";
    EXPECT_TRUE(hcarried.is_valid()) << "carried water stays";
    EXPECT_EQ(coverings, 0) << "only the player moves the world on";
}

TEST_F(RoomTest, ADeadPlayerMovedOutStartsNoTransition) {
    begin();
    // Set before the move, so the rooms already find her dead when she leaves.
    player()->state = game::PLAYER::DEAD;
    player()->set_global_position(at("FRM_Side", {200, 128}));
    step_frames(60);
    EXPECT_EQ(coverings, 0);
    EXPECT_FALSE(world()->get_room_in_tree(std::string("FRM_Side"))->is_visible());
}

TEST_F(RoomTest, AHitDoesNotReadAsLeaving) {
    begin();
    // A hit switches her player bit off for a while; the rooms watch her presence bit.
    player()->set_collision_layer_bit(5, false);
    step_frames(10);
    // Frames are stepped after switching the bit off and again after switching it on, since
    // neither change may count as leaving.
    player()->set_collision_layer_bit(5, true);
    step_frames(10);
    EXPECT_EQ(coverings, 0);
}

TEST_F(RoomTest, TheHudHearsOfEveryRoomChange) {
    begin();
    EXPECT_EQ(hud_part("Vignette")->last_opacity, 1.0);
    // The minimap was already called during the start, so the later check is for exactly one call
    // more than this.
    const int minimap = hud_part("Minimap")->calls;
    EXPECT_GE(minimap, 1);
    // Set before the transition, because the vignette is told the room's value when the room
    // changes.
    world()->get_room_in_tree(std::string("FRM_Side"))->vignette_opacity = 0.4;
    ASSERT_TRUE(world()->transition_to_room(at("FRM_Side", {100, 100})));
    ASSERT_TRUE(settle());
    EXPECT_DOUBLE_EQ(hud_part("Vignette")->last_opacity, 0.4);
    EXPECT_EQ(hud_part("Minimap")->calls, minimap + 1);
    game::WorldManager::get().set_camera(nullptr);
    EXPECT_FALSE(hud_part("Vignette")->is_processing()) << "no camera, nothing for the vignette to follow";
}

TEST_F(RoomTest, TheDrawnPointerFollowsTheMouseAndHidesWithTheCursor) {
    begin();
    auto* icon = world()->get_node_as<engine::Node2D>("CanvasLayer/MouseIcon");
    ASSERT_NE(icon, nullptr);
    // The icon follows the mouse mode from frame to frame, so a frame is stepped after each
    // change.
    engine::Input::get().set_mouse_mode(engine::MouseMode::VISIBLE);
    step_frames(1);
    EXPECT_TRUE(icon->is_visible());
    engine::Input::get().set_mouse_mode(engine::MouseMode::HIDDEN);
    step_frames(1);
    EXPECT_FALSE(icon->is_visible()) << "a keyboard player sees no pointer left on the screen";
}

TEST_F(RoomTest, TouchButtonsHoldActionsOrFeedEvents) {
    begin();
    engine::Input& input = engine::Input::get();
    auto button = [&](const char* name) { return world()->get_node("CanvasLayer/TouchControls/" + std::string(name)); };
    struct Case {
        const char* button;
        std::vector<const char*> actions;
    } cases[] = {
        {"TouchInteract", {"interact"}}, {"TouchCancel", {"ui_cancel", "drop"}}, {"TouchBackpack", {"backpack"}}};
    // These buttons hold their actions in the input state from pressed to released. TouchCancel
    // holds two at once, and both must be let go.
    for (const Case& c : cases) {
        button(c.button)->emit_signal("pressed");
        for (const char* a : c.actions) EXPECT_TRUE(input.is_action_pressed(a)) << c.button << " " << a;
        button(c.button)->emit_signal("released");
        for (const char* a : c.actions) EXPECT_FALSE(input.is_action_pressed(a)) << c.button << " " << a;
    }
    int seen = 0;
    // Counts through a pointer because the tree takes ownership of the probe while the test keeps
    // the number.
    struct Probe : engine::Node {
        int* seen;
        explicit Probe(int* s) : seen(s) {}
        // One event adds at most one, even if it matched both actions, so a count of 2 means two
        // separate events.
        void _unhandled_input(const engine::InputEvent& e) override {
            if (e.is_action_pressed("ui_accept") || e.is_action_pressed("dash")) ++*seen;
        }
    };
    tree().get_root()->add_child(std::make_unique<Probe>(&seen));
    button("TouchDash")->emit_signal("pressed");
    // What the platform's loop does with queued events each frame.
    for (const auto& e : input.flush_events()) tree().input_event(*e, false);
    EXPECT_EQ(seen, 2) << "confirm and dash reach input handlers as events";
    button("TouchDash")->emit_signal("released");
    // Delivers the release events as well, so none stay queued after the test.
    for (const auto& e : input.flush_events()) tree().input_event(*e, false);
}

TEST_F(RoomTest, TheWorldsTeardownIsSilent) {
    begin();
    engine::log::Capture log;
    // The replacement scene has no rooms, so changing to it takes down the whole world with the
    // player still in it.
    write_data("scenes/Empty.json", R"({"root": {"type": "Node2D", "name": "Empty"}})");
    tree().change_scene("scenes/Empty");
    step_frames(3);
    EXPECT_EQ(coverings, 0) << "leaving the rooms is no exit";
    // The manager must not keep pointers to nodes that went with the scene.
    EXPECT_EQ(game::WorldManager::get().get_world(), nullptr);
    EXPECT_EQ(game::WorldManager::get().get_foreground(), nullptr);
    EXPECT_EQ(game::WorldManager::get().get_razezari(), nullptr);
    EXPECT_EQ(game::WorldManager::get().get_player(), nullptr);
    EXPECT_FALSE(tree().is_paused());
}

}  // namespace

#include "engine/render/draw_list.hpp"
#include "engine/render/render_server.hpp"

namespace {

// What the device is handed for the current room: its ground and walls as filled polygons in
// their colours, not empty shapes.
TEST_F(RoomTest, TheCurrentRoomDrawsItsFloorAndWalls) {
    begin();
    // Draws one frame by hand, so the command list read below belongs to the tree as it is now.
    engine::RenderServer::draw_frame(tree().get_root(), 1.0 / 60);
    const engine::DrawList& frame = engine::RenderServer::get_last_frame();
    auto* ground = world()->get_node("ISL_Start/Background/Ground");
    auto* wall = world()->get_node("ISL_Start/Background/Walls/WallPicture0");
    int found = 0;
    for (const auto& cmd : frame.commands) {
        // Commands carry the instance id of the item that issued them, which picks the ground and
        // one wall out of the whole frame.
        if (cmd.item != ground->get_instance_id() && cmd.item != wall->get_instance_id()) continue;
        ++found;
        ASSERT_EQ(cmd.vertex_count, 6u) << "a rectangle in two triangles";
        // The first vertex stands for the polygon's fill colour.
        const auto& v = frame.vertices[cmd.first_vertex];
        const engine::Color want =
            cmd.item == ground->get_instance_id() ? engine::Color::html("#7fa866") : engine::Color::html("#2b2630");
        EXPECT_NEAR(v.r, want.r, 1e-3);
        EXPECT_NEAR(v.g, want.g, 1e-3);
    }
    // Without this count the loop would also pass if neither item had drawn.
    EXPECT_EQ(found, 2);
    // A neighbour, loaded but hidden, draws nothing.
    auto* hidden = world()->get_node("FRM_Side/Background/Ground");
    for (const auto& cmd : frame.commands) EXPECT_NE(cmd.item, hidden->get_instance_id());
}

}  // namespace
