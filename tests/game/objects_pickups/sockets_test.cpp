/*
 * Tests how plugs and sockets find each other: components in their versioned sockets, the bee
 * queen, the waterling and the pentagram. Objects are carried, dropped or laid down through their
 * own methods, without key presses, and frames are stepped until the socket has had time to react.
 * A planting is then checked from both ends, through the socket's has_object() or its signal and
 * through the object's own flags. Objects that may be freed on the way are watched through
 * handles.
 */
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/BeeQueen.hpp"
#include "game/actors/objects/Component.hpp"
#include "game/actors/objects/ComponentSocket.hpp"
#include "game/actors/objects/WaterSocket.hpp"
#include "game/actors/objects/Waterling.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/global/Effects.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Save.hpp"
#include "tests/game/objects_pickups/pickups_fixture.hpp"

using engine::Vector2;
using game::Component;
using game::ComponentSocket;
using game::GRABBABLE;

namespace {

class SocketTest : public PickupsFixture {
protected:
    // Every socket made here reports into the same counter and pointer, so a planting in the wrong
    // socket shows up as well. The signal's second argument is the planted object.
    ComponentSocket* socket_at(Vector2 at, int64_t version) {
        engine::Dictionary p;
        p["version"] = version;
        auto* s = place_as<ComponentSocket>("actors/objects/ComponentSocket", at, p);
        if (s) s->connect_fn("socket_planted", nullptr, [this](const engine::Variant* a, int) {
            ++planted;
            planted_object = a[1].to_object();
        });
        return s;
    }
    // Reads the current animation, which is empty while nothing plays, so an empty result means
    // the socket isn't lit.
    static std::string playing(ComponentSocket* s) {
        auto* anim = s->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
        return anim ? anim->get_current_animation() : std::string();
    }
    int planted = 0;
    engine::Object* planted_object = nullptr;
};

}  // namespace

TEST_F(SocketTest, ComponentsTakeTheirVersionFromTheSceneAndKeepItInTheBackpackRecord) {
    struct Case {
        const char* scene;
        int64_t version;
        const char* key;
    };
    for (const Case& c : {Case{"actors/objects/ComponentFire", Component::FIRE, "COMPONENT_FIRE"},
                          Case{"actors/objects/ComponentFloppy", Component::FLOPPY, "COMPONENT_FLOPPY"},
                          Case{"actors/objects/ComponentCog", Component::COG, "COMPONENT_COG"}}) {
        SCOPED_TRACE(c.scene);
        // Outside the tree, as the compendium asks.
        auto packed = engine::PackedScene::load(c.scene);
        ASSERT_TRUE(packed);
        std::unique_ptr<engine::Node> loose = packed->instance();
        auto* outside = dynamic_cast<Component*>(loose.get());
        ASSERT_NE(outside, nullptr);
        // rfind() with position 0 tests the prefix alone: the description mustn't begin with the
        // raw key.
        EXPECT_EQ(outside->get_description().rfind("COMPONENT_", 0), std::string::npos);  // translated
        EXPECT_EQ(outside->text_key(), c.key);
        auto atlas = std::dynamic_pointer_cast<engine::AtlasTexture>(outside->get_atlas_from_sprite());
        ASSERT_TRUE(atlas);
        // The frames lie 24 px apart in the atlas and are 20 by 16 in size, so version 1 would
        // start at x 24 and version 2 at x 48.
        EXPECT_EQ(atlas->get_region(), engine::Rect2(24.0 * double(c.version), 0, 20, 16));

        auto* placed = place_as<Component>(c.scene, {100, 100});
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->version, c.version);
        EXPECT_EQ(placed->type, GRABBABLE::COMPONENT);
        // The version is the one value saved, and it is enough to restore the right component.
        EXPECT_EQ(placed->get_save_parameters().size(), 1);
        EXPECT_EQ(placed->get_save_parameters()[0].to_int(), c.version);
        placed->free();
    }
}

TEST_F(SocketTest, ACarriedPlugOnlyLightsItsOwnSocketAndADroppedOnePlantsThere) {
    spawn({60, 100});
    ComponentSocket* floppy_socket = socket_at({100, 100}, Component::FLOPPY);
    ComponentSocket* cog_socket = socket_at({100, 160}, Component::COG);
    auto* floppy = place_as<Component>("actors/objects/ComponentFloppy", {40, 40});
    ASSERT_TRUE(floppy_socket && cog_socket && floppy);
    step_frames(2);

    // Carried into its own socket and facing it: highlight, no planting.
    floppy->get_grabbed(vessa);
    floppy->set_direction({1, 0});
    // The plug is set 8 px west of the socket's centre and faces it, so both place and direction
    // fit.
    floppy->set_global_position({92, 100});
    step_frames(3);
    EXPECT_EQ(playing(floppy_socket), "highlight");
    EXPECT_FALSE(floppy_socket->has_object());
    EXPECT_EQ(planted, 0);

    // Carried toward the cog socket: nothing at all.
    floppy->set_global_position({92, 160});
    step_frames(30);
    EXPECT_EQ(playing(cog_socket), "");
    EXPECT_EQ(planted, 0);

    // Dropped toward the cog socket: it slides past.
    floppy->get_dropped({1, 0});
    step_frames(60);
    // The plug started at x 92 and the socket stands at 100, so an x beyond 105 proves that it
    // passed the socket instead of stopping short.
    EXPECT_FALSE(cog_socket->has_object());
    EXPECT_EQ(planted, 0);
    EXPECT_GT(floppy->get_global_position().x, 105);

    // Dropped toward its own socket: planted there, and the socket says so.
    floppy->set_global_position({88, 100});
    floppy->get_dropped({1, 0});
    step_frames(30);
    EXPECT_TRUE(floppy_socket->has_object());
    EXPECT_EQ(planted, 1);
    EXPECT_EQ(planted_object, floppy);
    EXPECT_TRUE(floppy->is_planted);
    // A planted component can't be taken out again, unlike the bee queen further down.
    EXPECT_FALSE(floppy->can_get_grabbed);
    EXPECT_EQ(floppy->state, GRABBABLE::IDLE);
    // The plug doesn't stay where it slid to: it is set 1 px above the socket's origin at (100,
    // 100).
    EXPECT_LT((floppy->get_global_position() - Vector2(100, 99)).length(), 0.01);
}

TEST_F(SocketTest, ADroppedPlugStandsStillInTheTickItBounces) {
    // A wall whose face is 10 px to the right of the plug.
    add_box({112, 100}, {2, 20}, 0);
    auto* floppy = place_as<Component>("actors/objects/ComponentFloppy", {100, 100});
    ASSERT_NE(floppy, nullptr);
    step_frames(2);
    floppy->get_dropped({1, 0});
    Vector2 before = floppy->get_position();
    bool bounced = false;
    for (int i = 0; i < 40 && !bounced; ++i) {
        step_frames(1);
        // The plug starts off to the right, so a negative x direction marks the tick of the
        // bounce. `before` still holds the previous tick's position at this point, which is why it
        // is updated at the end of the pass.
        if (floppy->direction.x < 0) {
            bounced = true;
            EXPECT_EQ(floppy->get_position(), before) << "it moved in the tick of its bounce";
        }
        before = floppy->get_position();
    }
    EXPECT_TRUE(bounced);
    step_frames(5);
    // A few ticks later it must have moved back left, so the halt lasts no longer than the bounce.
    EXPECT_LT(floppy->get_position().x, before.x);
}

TEST_F(SocketTest, AMatchingPlugLyingInASocketIsPlantedOnEntry) {
    ComponentSocket* socket = socket_at({100, 100}, Component::COG);
    auto* cog = place_as<Component>("actors/objects/ComponentCog", {100, 100});
    ASSERT_TRUE(socket && cog);
    // The cog is never carried or dropped here; lying on a matching socket is enough for it to be
    // planted.
    step_frames(30);
    EXPECT_TRUE(socket->has_object());
    EXPECT_EQ(planted, 1);
}

TEST_F(SocketTest, NothingOfTheMachineIsLeftOnceItIsActivated) {
    engine::Dictionary quests = section("quests");
    // The flag is set before anything is placed, because the objects have to see it as they enter
    // the room.
    quests["dfs_activated"] = true;
    // Handles are needed because these objects remove themselves; they turn null where plain
    // pointers would dangle.
    engine::Handle<engine::Node> socket(socket_at({100, 100}, Component::FIRE));
    engine::Handle<engine::Node> fire(place("actors/objects/ComponentFire", {140, 100}));
    engine::Handle<engine::Node> floppy(place("actors/objects/ComponentFloppy", {160, 100}));
    step_frames(2);
    EXPECT_EQ(socket.get(), nullptr);
    EXPECT_EQ(fire.get(), nullptr);
    EXPECT_EQ(floppy.get(), nullptr);
}

TEST_F(SocketTest, ABeeQueenOnHerSocketIsPlantedAFrameAfterReadyAndFreesItWhenTaken) {
    auto* socket = place_as<game::SOCKET>("actors/objects/BeeSocket", {100, 100});
    auto* queen = place_as<game::BeeQueen>("actors/objects/BeeQueen", {100, 100});
    ASSERT_TRUE(socket && queen);
    EXPECT_FALSE(socket->has_object());
    // She probes her spot one frame after ready; the socket holds her from then on.
    step_frames(2);
    EXPECT_TRUE(socket->has_object());
    // The socket counts her before she counts herself as planted: has_object() is true after 2
    // frames, while is_planted follows within the next 20.
    EXPECT_FALSE(queen->is_planted);
    step_frames(20);
    EXPECT_TRUE(queen->is_planted);
    EXPECT_TRUE(queen->can_get_grabbed);
    // A bare node stands in for the hand. No frame is stepped after the grab, so the socket and
    // the queen must both be released within that call.
    engine::Node2D hand;
    queen->get_grabbed(&hand);
    EXPECT_FALSE(socket->has_object());
    EXPECT_FALSE(queen->is_planted);
}

TEST_F(SocketTest, TheWaterSocketTakesNoWaterlingWhileBusyAndTheNextTwoSecondsAfterAPlanting) {
    auto* socket = place_as<game::WaterSocket>("actors/objects/WaterSocket", {100, 100});
    ASSERT_NE(socket, nullptr);
    step_frames(2);
    // Places a waterling 20 px west of the socket and drops it toward it. It returns a handle
    // because planting uses the waterling up.
    auto drop_waterling = [&] {
        auto* w = place_as<game::Waterling>("actors/objects/Waterling", {80, 100});
        step_frames(1);
        w->get_dropped({1, 0});
        return engine::Handle<engine::Node>(w);
    };
    socket->enable(false);
    engine::Handle<engine::Node> refused = drop_waterling();
    step_frames(60);
    EXPECT_FALSE(socket->has_object());
    ASSERT_NE(refused.get(), nullptr);
    // The refused waterling is removed before the socket is enabled, or it could be planted in
    // place of the next one.
    refused.get()->free();

    socket->enable(true);
    engine::Handle<engine::Node> first = drop_waterling();
    step_frames(40);
    EXPECT_TRUE(socket->has_object());
    EXPECT_EQ(first.get(), nullptr) << "a planted waterling is used up";
    // Counted from the drop, the socket is still taken after 40 + 60 = 100 frames and free again
    // after 180, which brackets the two seconds.
    step_frames(60);
    EXPECT_TRUE(socket->has_object());
    step_frames(80);
    EXPECT_FALSE(socket->has_object());
    // The cycle has to repeat: once free, the socket accepts another waterling.
    drop_waterling();
    step_frames(40);
    EXPECT_TRUE(socket->has_object());
}

TEST_F(SocketTest, EachPentagramPlantingStartsTheWispFightOnce) {
    int fired = 0;
    game::Effects::get().connect_fn("event_triggered", nullptr, [&](const engine::Variant* a, int) {
        // The comparison adds 1 for the wisp event and 0 for others, so unrelated events don't
        // disturb the count.
        fired += a[0].to_string() == "wisp_pentagram_activated";
    });
    auto* socket = place_as<game::SOCKET>("actors/objects/PentagramSocket", {100, 100});
    auto* pentagram = place_as<GRABBABLE>("actors/objects/Pentagram", {80, 100});
    ASSERT_TRUE(socket && pentagram);
    step_frames(2);
    pentagram->get_dropped({1, 0});
    step_frames(60);
    EXPECT_TRUE(socket->has_object());
    // Exactly one: 0 would mean the fight never starts, and 2 that the planting was reported again
    // while the pentagram lay there.
    EXPECT_EQ(fired, 1);
}
