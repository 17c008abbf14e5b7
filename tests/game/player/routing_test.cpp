/*
 * Sends the player single key events and checks which receiver acts: a trigger beside her, the
 * object in her hands, the HUD or her own state. The fixture puts a recording HUD under the tree
 * root and registers an interface that returns it, so her requests end in plain counters. A test
 * has to spawn her before it calls the grab helper, and then steps frames until her state is the
 * one it needs.
 */
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UIInterface.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace {

using engine::Vector2;
using game::PLAYER;

// The HUD as she sees it: it records what she asks and has room while `room` is set.
class TestHud : public game::HUD {
public:
    void open_backpack(engine::Node*) override { ++opened; }
    bool can_add_object() override { return room; }
    void add_object(game::GRABBABLE* o) override { packed = o; }
    void get_object_from_containers(bool) override { ++retrieved; }
    bool room = true;
    int opened = 0, retrieved = 0;
    game::GRABBABLE* packed = nullptr;
};

class HudUI : public game::UIInterface {
public:
    void show_hint(const std::string&, double) override {}
    engine::Node* Hud() const override { return hud.get(); }
    engine::Handle<engine::Node> hud;
};

// An interaction trigger that counts the events handed to it.
class TestTrigger : public game::TRIGGER {
public:
    void self_unhandled_input(const engine::InputEvent&, engine::Node* who) override {
        ++events;
        by = who;
    }
    int events = 0;
    engine::Node* by = nullptr;
};

class Routing : public PlayerFixture {
protected:
    Routing() {
        auto h = std::make_unique<TestHud>();
        h->set_name("Hud");
        hud = tree().get_root()->add_child(std::move(h));
        ui.hud = hud;
        // This interface stands in for whatever the fixture registered.
        if (game::UIInterface* other = game::Singletons::find<game::UIInterface>())
            game::Singletons::remove<game::UIInterface>(*other);
        game::Singletons::add<game::UIInterface>(ui);
    }
    // ui is a member, so it has to leave the registry here, before it is destroyed with the
    // fixture.
    ~Routing() override { game::Singletons::remove<game::UIInterface>(ui); }
    TestThrowable* grab_one() {
        // She faces right, and the stone lies 12 units right of and 4 above the spawn point the
        // tests use. The helper returns straight after the key tap, while the grab may still be
        // running, so callers wait for IDLE when they need it finished.
        vessa->_set_direction({1, 0});
        TestThrowable* stone = add_throwable({112, 96});
        step_frames(2);
        tap("interact");
        return stone;
    }
    TestHud* hud = nullptr;
    HudUI ui;
};

TEST_F(Routing, AnInteractReleaseNextToATriggerGoesToItNotToTheHeldObject) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    TestThrowable* stone = grab_one();
    ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 60));
    auto t = std::make_unique<TestTrigger>();
    t->set_position({106, 96});
    t->set_collision_layer(1u << 11);
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto c = std::make_shared<engine::CircleShape2D>();
    c->set_radius(2);
    shape->set_shape(c);
    t->add_child(std::move(shape));
    TestTrigger* trigger = room()->add_child(std::move(t));
    step_frames(2);
    // Two events are sent, a press and a release, but the trigger may count only one of them.
    key("interact", true);
    key("interact", false);
    EXPECT_EQ(trigger->events, 1);
    EXPECT_EQ(trigger->by, vessa);
    EXPECT_EQ(stone->aims + stone->throws, 0) << "the held object sees nothing";
}

TEST_F(Routing, CancelEndsTheAimAndABufferedDashRollsAfterTheThrow) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    grab_one();
    ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 60));
    key("interact", true);
    ASSERT_EQ(vessa->state, PLAYER::AIM);
    // The interact key stays down through the cancel, so its release is still to come after the
    // aim has ended.
    tap("ui_cancel", 0);
    EXPECT_EQ(vessa->state, PLAYER::IDLE);
    key("interact", false);  // the throwable's release while idle throws it
    ASSERT_EQ(vessa->state, PLAYER::THROW);
    step_frames(8);
    ASSERT_TRUE(vessa->can_buffer);
    tap("dash", 0);
    EXPECT_EQ(vessa->state, PLAYER::THROW) << "buffered, not yet";
    // The wait stops at the first state seen after THROW, so a stop in IDLE before the roll would
    // fail the next check.
    ASSERT_TRUE(step_until([this] { return vessa->state != PLAYER::THROW; }, 60));
    EXPECT_EQ(vessa->state, PLAYER::ROLL);
}

TEST_F(Routing, PackingWaitsForTheFirstTenthOfTheGrabAndAnEmptyHandOpensTheRing) {
    vessa = nullptr;
    ASSERT_NE(spawn({100, 100}), nullptr);
    vessa->has_backpack = true;
    TestThrowable* stone = grab_one();
    ASSERT_EQ(vessa->state, PLAYER::GRAB);
    tap("backpack", 0);
    EXPECT_EQ(hud->packed, nullptr) << "too early in the grab";
    // Eight more frames carry the grab past its first tenth, where the same key now packs the
    // stone.
    step_frames(8);
    tap("backpack", 0);
    EXPECT_EQ(hud->packed, stone);
    EXPECT_EQ(vessa->state, PLAYER::RESET);
    EXPECT_EQ(vessa->Grabber()->held(), nullptr);
    step_frames(2);
    tap("backpack", 0);
    EXPECT_EQ(hud->opened, 1);
    EXPECT_EQ(vessa->state, PLAYER::RESET);
}

TEST_F(Routing, QuickGrabAsksTheRingAndStartsAfreshAFrameLater) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    vessa->has_backpack = true;
    tap("quick_grab", 0);
    EXPECT_EQ(hud->retrieved, 1);
    step_frames(3);
    EXPECT_EQ(vessa->state, PLAYER::IDLE) << "RESET set a frame later, IDLE the tick after";
    // With the flag cleared the count stays at 1, so the request stops before it reaches the HUD.
    vessa->has_backpack = false;
    tap("quick_grab", 0);
    EXPECT_EQ(hud->retrieved, 1) << "nothing without the backpack";
}

}  // namespace
