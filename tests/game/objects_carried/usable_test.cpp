/*
 * Checks the objects that act while they are held or when they are let go. An object is given to a
 * TestPlayer or TestCarrier and then driven by events passed to self_unhandled_input, by an action
 * held in Input, or by ticks alone. What it asks of its carrier is read from the carrier's
 * records, such as heals, throws, drops and boosts, while compass, egg and leash are judged by
 * what changes in the world. Several tests set the carrier's state or fullness by hand to choose
 * the branch under test.
 */
#include <cmath>

#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/BootWithAHat.hpp"
#include "game/actors/objects/CopperBird.hpp"
#include "game/actors/objects/CopperEgg.hpp"
#include "game/actors/objects/FadingLight.hpp"
#include "game/actors/objects/Leash.hpp"
#include "game/actors/objects/LiquidFear.hpp"
#include "game/actors/objects/UmbrellaFrog.hpp"
#include "game/actors/objects/WitheredRose.hpp"
#include "game/global/Save.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

namespace {

using engine::Vector2;
using game::GRABBABLE;
using game::PLAYER;

class UsableTest : public CarriedFixture {
protected:
    static constexpr Vector2 ORIGIN{-4000, 1000};
    // These events go straight to one object and do not mark the action as held in Input; the boot
    // needs the latter and uses action_press.
    static engine::InputEventPtr released(const char* action) { return engine::InputEventAction::make(action, false); }
    static engine::InputEventPtr pressed(const char* action) { return engine::InputEventAction::make(action, true); }
    void set_rainbow(int r, int g, int b) {
        engine::Dictionary quests = game::Save::get().SAVEDATA.get("quests", engine::Dictionary()).to_dictionary();
        // Nothing is stored back afterwards: the write relies on this Dictionary sharing its
        // contents with the save data.
        quests["rainbowcolor"] = engine::Array{int64_t(r), int64_t(g), int64_t(b)};
    }
    static std::string playing(GRABBABLE* g) {
        return g->get_node_as<engine::AnimationPlayer>("Anim")->get_current_animation();
    }
};

TEST_F(UsableTest, RosesHealByTheirAmountDoubledUnderTheGreenAndBlueLight) {
    struct Case {
        const char* kind;
        bool green_blue;
        bool full_health;
        // The amount the rose asks for, also when she is too healthy to take it: 1 for the plain
        // rose and 2 for the white one, doubled by the light.
        int asked;
        bool used;
    };
    const Case cases[] = {
        {"WitheredRose", false, false, 1, true},      {"WitheredRose", true, false, 2, true},
        {"WitheredWhiteRose", false, false, 2, true}, {"WitheredWhiteRose", true, false, 4, true},
        {"WitheredRose", false, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.green_blue ? " [0, 1, 1]" : "") + (c.full_health ? " full" : ""));
        set_rainbow(0, c.green_blue ? 1 : 0, c.green_blue ? 1 : 0);
        // The index of the case, taken from its address in the array, sets the rows 60 px apart.
        const Vector2 at = ORIGIN + Vector2(0, 60 * double(&c - cases));
        auto* rose =
            place("WitheredRose" == std::string(c.kind) ? "WitheredRose" : "WitheredWhiteRose", at + Vector2(0, 20));
        engine::Handle<GRABBABLE> handle(rose);
        TestPlayer* her = player_holding(rose, at);
        // Decides whether the heal is accepted, and with it whether the rose is used up or
        // dropped.
        her->full_health = c.full_health;
        rose->set_direction({1, 0});
        // Only the release is sent, with no press before it: letting go is what uses a rose.
        rose->self_unhandled_input(*released("interact"));
        ASSERT_EQ(her->heals.size(), 1u);
        EXPECT_EQ(her->heals[0], c.asked);
        EXPECT_EQ(her->throws, c.used ? 1 : 0);
        EXPECT_EQ(her->drops, c.used ? 0 : 1) << "at full health it is dropped again";
        if (!c.used) {
            // The drop is counted on the carrier, while the rose itself still reads as held.
            EXPECT_EQ(rose->state, GRABBABLE::GRAB);
            continue;
        }
        EXPECT_EQ(rose->grabbable_uses, 0);
        EXPECT_EQ(rose->get_parent(), foreground());
        EXPECT_EQ(playing(rose), "smash");
        const Vector2 before = rose->get_position();
        ticks(1);
        // One tick moves it 40 / 60 = 0.67 px; multiplying by 60 turns that back into a speed per
        // second.
        EXPECT_NEAR((rose->get_position() - before).x * 60, 40, 1e-6) << "it drifts on along the facing";
        ticks(40);
        EXPECT_EQ(handle.get(), nullptr);
    }
    // Any other carrier cannot use it.
    TestCarrier* hand = carrier(ORIGIN + Vector2(200, 0));
    auto* rose = place("WitheredRose", ORIGIN + Vector2(200, 20));
    hand->hold(rose);
    // The same release that a player's rose answers has no effect here: it stays held, and not
    // even a drop is asked for.
    rose->self_unhandled_input(*released("interact"));
    EXPECT_EQ(rose->state, GRABBABLE::GRAB);
    EXPECT_EQ(hand->drops, 0);
}

TEST_F(UsableTest, TheFlaskRefillsTheLightOrIsDroppedWhenItIsFull) {
    // Both runs share one room, so the second is set up 100 px to the side.
    for (bool full : {false, true}) {
        auto* flask = place("LiquidFear", ORIGIN + Vector2(full ? 100 : 0, 20));
        TestPlayer* her = player_holding(flask, ORIGIN + Vector2(full ? 100 : 0, 0));
        her->full_light = full;
        flask->self_unhandled_input(*released("interact"));
        EXPECT_EQ(her->throws, full ? 0 : 1);
        EXPECT_EQ(her->drops, full ? 1 : 0);
        // A full light leaves the flask unused, so its state does not change.
        EXPECT_EQ(flask->state, full ? GRABBABLE::GRAB : GRABBABLE::USE);
    }
}

TEST_F(UsableTest, TheFrogRaisesItsShieldOnlyAfterItsGrabAndIsHeavyWhileItIsUp) {
    auto* frog = place_as<game::UmbrellaFrog>("UmbrellaFrog", ORIGIN + Vector2(0, 20));
    TestPlayer* her = player_holding(frog, ORIGIN);
    frog->self_unhandled_input(*pressed("interact"));
    EXPECT_FALSE(frog->is_active) << "not during the grab animation";
    // Gives the grab animation time to end; the same press that was ignored above now works.
    ticks(20);
    frog->self_unhandled_input(*pressed("interact"));
    EXPECT_TRUE(frog->is_active);
    EXPECT_EQ(frog->state, GRABBABLE::USE);
    // A raised shield makes the frog heavy and keeps it out of the backpack, and lowering it has
    // to take the weight back.
    EXPECT_TRUE(frog->is_heavy);
    EXPECT_FALSE(frog->can_get_packed);
    EXPECT_EQ(her->aims, 1);
    frog->set_direction({0, -1});
    // The shield turns with the facing: up is (0, -1), an angle of minus 90 degrees, because y
    // grows downward.
    EXPECT_NEAR(frog->get_node_as<engine::Node2D>("ShieldAnchor")->get_rotation(), -M_PI / 2, 1e-9);
    frog->self_unhandled_input(*released("interact"));
    EXPECT_FALSE(frog->is_active);
    EXPECT_FALSE(frog->is_heavy);
    EXPECT_EQ(her->idles, 1);
    // Raised once more, so that the drop has a shield to lower.
    frog->self_unhandled_input(*pressed("interact"));
    frog->get_dropped({1, 0});
    EXPECT_FALSE(frog->is_active) << "dropping lowers the shield";
}

TEST_F(UsableTest, TheBootBoostsAWalkingCarrierWhileInteractIsHeld) {
    auto* boot = place_as<game::BootWithAHat>("BootWithAHat", ORIGIN + Vector2(0, 20));
    TestPlayer* her = player_holding(boot, ORIGIN);
    her->state = PLAYER::WALK;
    // Held in Input and not sent as an event, because the boost has to last for as long as the
    // action is down.
    engine::Input::get().action_press("interact");
    ticks(3);
    EXPECT_TRUE(boot->_is_active);
    EXPECT_FALSE(boot->can_get_packed) << "the backpack then gives the hint \"heavy\"";
    // back() on an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(her->boosts.empty());
    EXPECT_DOUBLE_EQ(her->boosts.back(), 2.0);
    engine::Input::get().action_release("interact");
    ticks(1);
    EXPECT_FALSE(boot->_is_active);
    EXPECT_TRUE(boot->can_get_packed);
    // Sent by hand, since action_release only changed the state of the action. Other objects here
    // are used or dropped on this event.
    boot->self_unhandled_input(*released("interact"));
    EXPECT_EQ(her->drops, 0) << "releasing interact keeps the boot";
    boot->self_unhandled_input(*pressed("dash"));
    EXPECT_EQ(her->drops, 1);
}

TEST_F(UsableTest, TheBirdSlowsTheWalkAndSpeedsTheJump) {
    auto* bird = place_as<game::CopperBird>("CopperBird", ORIGIN + Vector2(0, 20));
    EXPECT_TRUE(bird->is_heavy);
    EXPECT_FALSE(bird->can_get_packed);
    EXPECT_EQ(bird->type, GRABBABLE::COPPERBIRD);
    // The cast gives null for any other kind of texture, which the next check catches before the
    // region is read.
    auto icon = std::dynamic_pointer_cast<engine::AtlasTexture>(bird->get_atlas_from_sprite());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->get_region(), engine::Rect2(24, 108, 20, 20));
    TestPlayer* her = player_holding(bird, ORIGIN);
    // The state is set by hand, and the bird picks its boost from it: -0.2 for walking, 1.9 for
    // jumping.
    her->state = PLAYER::WALK;
    ticks(1);
    ASSERT_FALSE(her->boosts.empty());
    EXPECT_DOUBLE_EQ(her->boosts.back(), -0.2);
    her->state = PLAYER::JUMP;
    ticks(1);
    // Boosts are appended, so back() is the one from the latest tick.
    EXPECT_DOUBLE_EQ(her->boosts.back(), 1.9);
    EXPECT_TRUE(bird->is_active);
    EXPECT_EQ(playing(bird), "fly");
}

TEST_F(UsableTest, TheCompassPointsToTheNearestThingLyingInTheWorld) {
    auto* compass = place_as<game::FadingLight>("FadingLight", ORIGIN + Vector2(0, 20));
    // The start room's own collectibles would interest it too: take them away first.
    for (engine::Node* n : compass->interests()) n->queue_free();
    TestPlayer* her = player_holding(compass, ORIGIN);
    auto* pointer = compass->get_node_as<engine::Node2D>("Pointer");
    ticks(2);
    EXPECT_EQ(pointer->get_scale(), Vector2(0.5, 1)) << "nothing to point at: it spins";
    const double spun = pointer->get_rotation();
    ticks(60);
    // With no target it turns 1 rad per second, and 60 ticks are one second.
    EXPECT_NEAR(pointer->get_rotation() - spun, 1.0, 1e-6);

    // A fruit carried by someone else is no interest; one lying 200 px below is.
    auto* held_fruit = place("SpiritFruit_Worm", ORIGIN + Vector2(10, 0));
    // This fruit is far nearer than the carrot placed next, so counting it would change both the
    // number of interests and the target.
    carrier(ORIGIN + Vector2(20, 0))->hold(held_fruit);
    place("SpiritFruit_Carrot", pointer->get_global_position() + Vector2(0, 200));
    ticks(3);
    ASSERT_EQ(compass->interests().size(), 1u);
    EXPECT_NEAR(pointer->get_scale().y, 0.4, 0.01) << "200 / 500";
    // 0.003 x 200 would be 0.6, so this distance also exercises the cap.
    EXPECT_NEAR(pointer->get_scale().x, 0.3, 1e-9) << "0.003 x 200, at most 0.3";
    ticks(240);
    // The target lies straight below, at 90 degrees. remainder() brings the difference into the
    // range from -pi to pi, so full turns left over from the spinning do not matter.
    EXPECT_NEAR(std::remainder(pointer->get_rotation() - M_PI / 2, 2 * M_PI), 0, 0.05) << "turned toward it";

    // Packed (no carrier), it stops.
    compass->get_grabbed();
    // Clearing the carrier after a grab leaves it held by nobody; the next tick notices that and
    // switches its own processing off.
    compass->_grabbed_by.reset();
    ticks(1);
    EXPECT_FALSE(compass->is_physics_processing());
    (void)her;
}

TEST_F(UsableTest, OnlyAnEggDroppedFromAHandHatches) {
    auto* handed = place("CopperEgg", ORIGIN + Vector2(100, 0));
    engine::Handle<GRABBABLE> whole(handed);
    // Dropped without having been held, with the same direction and the same waiting time as the
    // other egg, so the hand is the only difference that counts.
    handed->get_dropped({0, 1});
    auto* egg = place("CopperEgg", ORIGIN + Vector2(0, 20));
    engine::Handle<GRABBABLE> hatching(egg);
    TestCarrier* hand = carrier(ORIGIN);
    hand->hold(egg);
    hand->drop({0, 1});
    ticks(40);
    EXPECT_NE(whole.get(), nullptr) << "handed out without a hand, it lands whole";
    EXPECT_EQ(hatching.get(), nullptr);
    int birds = 0;
    // Exactly one bird for two eggs: the hatched one gives a single bird and the whole one none.
    for (const auto& c : foreground()->get_children()) birds += dynamic_cast<game::CopperBird*>(c.get()) ? 1 : 0;
    EXPECT_EQ(birds, 1);
}

TEST_F(UsableTest, ALeashPullsDogAndCarrierOnlyBeyondItsSlack) {
    auto dog_node = std::make_unique<TestDog>();
    // The leash looks for its dog by path, so the name has to match "../Dog" and both must be
    // children of the foreground.
    dog_node->set_name("Dog");
    dog_node->set_position(ORIGIN + Vector2(100, 300));
    auto* dog = foreground()->add_child(std::move(dog_node));
    auto leash_node = make("Leash");
    // Set before the leash is added to the foreground; right after that the dog already knows its
    // leash.
    leash_node->set("target_path", "../Dog");
    leash_node->set_position(ORIGIN + Vector2(0, 300));
    auto* leash = static_cast<game::Leash*>(foreground()->add_child(std::move(leash_node)));
    EXPECT_EQ(dog->leash, leash);
    EXPECT_TRUE(leash->is_heavy);
    EXPECT_FALSE(leash->can_get_packed);
    TestCarrier* hand = carrier(ORIGIN + Vector2(0, 300));
    hand->hold(leash);
    // Both ends are noted before the tick, 100 px apart, well beyond the slack.
    const Vector2 dog_before = dog->get_position(), hand_before = hand->get_position();
    ticks(1);
    EXPECT_GT(dog->points, 0) << "it draws the cord";
    // 100 / 3 is 33.3 px per second, or 0.56 px in this tick; the dog moves 100 / 4 = 25 px per
    // second, or 0.42 px, the other way.
    EXPECT_NEAR(hand->get_position().x - hand_before.x, 100.0 / 3 / 60, 1e-3) << "her pull: a third of the length";
    EXPECT_NEAR(dog_before.x - dog->get_position().x, 100.0 / 4 / 60, 1e-3) << "the dog's: a quarter";
    // 30 px is inside the 40 px of slack, so the carrier must not move at all, and her position is
    // compared exactly.
    dog->set_position(hand->get_position() + Vector2(30, 0));
    const Vector2 slack = hand->get_position();
    ticks(1);
    EXPECT_EQ(hand->get_position(), slack) << "within 40 px nothing pulls";

    auto stray = make("Leash");
    // No node has this name, so the leash must cope with a path that leads nowhere.
    stray->set("target_path", "../NoDog");
    auto* plain = static_cast<game::Leash*>(foreground()->add_child(std::move(stray)));
    EXPECT_EQ(plain->target.get(), nullptr) << "logged, and a plain heavy object";
    EXPECT_TRUE(plain->is_heavy);
}

}  // namespace
