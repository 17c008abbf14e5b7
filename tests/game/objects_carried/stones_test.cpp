/*
 * Checks stones in the hand, in flight and while breaking, with a plain TestCarrier as thrower. A
 * stone is held, given a direction and launched with fly(), either directly or through its input
 * handler; the tests then read its position, hit box and caster and the hurts a victim recorded.
 * One tick is a sixtieth of a second, so a speed of 260 means 260 / 60 = 4.33 px per tick. A stone
 * is freed when its smash animation ends, so tests that outlast it hold a handle.
 */
#include <cmath>

#include "engine/audio/audio_stream_player_2d.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/FlockOfLaughter.hpp"
#include "game/actors/objects/StonesSoul.hpp"
#include "game/actors/utils/Hitbox.hpp"
#include "game/global/Config.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

namespace {

using engine::Vector2;
using game::GRABBABLE;
using game::StonesSoul;

class StoneTest : public CarriedFixture {
protected:
    // Positions are laid out relative to this point, so the numbers added to it in the tests are
    // plain distances in px.
    static constexpr Vector2 ORIGIN{-4000, -3000};
    // A stone held by a fresh carrier at `at`, thrown along `d`.
    StonesSoul* thrown(const std::string& kind, Vector2 at, Vector2 d, TestCarrier** by = nullptr) {
        // The stone is placed 30 px below the carrier, so a start at the carrier's own position is
        // the work of the throw and not of the placing.
        TestCarrier* hand = carrier(at);
        auto* stone = place_as<StonesSoul>(kind, at + Vector2(0, 30));
        // Leaves `by` untouched, so callers should set their pointer beforehand.
        if (!stone) return nullptr;
        hand->hold(stone);
        // Set between hold() and fly(), since the launch already uses it: the stone starts at the
        // carrier plus this vector.
        stone->direction = d;
        stone->fly();
        if (by) *by = hand;
        return stone;
    }
    // False as well when the object has no Anim node.
    static bool smashing(GRABBABLE* g) {
        auto* a = g->get_node_as<engine::AnimationPlayer>("Anim");
        return a && a->get_current_animation() == "smash";
    }
    static game::Hitbox* box(GRABBABLE* g) { return g->get_node_as<game::Hitbox>("Hitbox"); }
};

TEST_F(StoneTest, EachKindFliesAtItsSpeedAndKeepsOrDropsItsHitBoxWhenItBreaks) {
    struct Case {
        const char* kind;
        double speed, damage;
        bool armed_while_smashing;
    };
    const Case cases[] = {
        {"StonesSoul", 260, 1, false},     {"Antler", 280, 4, true},          {"DeadWisp", 260, 2, false},
        {"FlockOfLaughter", 140, 1, true}, {"InfiniteBranch", 500, 2, false}, {"TitansEye", 280, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TestCarrier* hand = nullptr;
        // c refers into the array, so the pointer difference is its index: the third kind starts
        // 200 px below the first. Looping over copies would break this.
        const Vector2 at = ORIGIN + Vector2(0, 100 * double(&c - cases));
        StonesSoul* stone = thrown(c.kind, at, {0, -1}, &hand);
        ASSERT_NE(stone, nullptr);
        engine::Handle<StonesSoul> handle(stone);
        EXPECT_EQ(stone->get_parent(), foreground()) << "a throw moves the stone into the foreground";
        // Compared exactly, which works because no tick has passed since the throw.
        EXPECT_EQ(stone->get_global_position(), at + Vector2(0, -1)) << "at the carrier plus the direction";
        EXPECT_EQ(stone->grabbable_uses, 0);
        EXPECT_TRUE(stone->can_get_grabbed) << "a flying stone can be caught";
        EXPECT_EQ(stone->caster.get(), hand);
        EXPECT_EQ(box(stone)->attacker.get(), hand);
        EXPECT_DOUBLE_EQ(stone->DAMAGE, c.damage);
        ticks(2);
        EXPECT_TRUE(box(stone)->is_active()) << "the fly animation arms the hit box";
        // Measured over a single tick after the flight has begun: a flock covers 140 / 60 = 2.33
        // px, a branch 500 / 60 = 8.33 px.
        const Vector2 before = stone->get_position();
        ticks(1);
        EXPECT_NEAR(stone->get_position().distance_to(before), c.speed / 60, 1e-9);
        // Called directly, so the case needs no wall, and the hit box is read before another tick
        // can change it.
        stone->smash();
        EXPECT_TRUE(smashing(stone));
        EXPECT_FALSE(stone->is_physics_processing());
        EXPECT_EQ(box(stone)->is_active(), c.armed_while_smashing);
        ticks(30);
        EXPECT_EQ(handle.get(), nullptr) << "the smash animation frees it";
        // The carrier outlives its stone, and the next case makes a new one.
        hand->free();
    }
}

TEST_F(StoneTest, AWallBreaksTheStoneAndACharacterIsHurtOnce) {
    wall(ORIGIN + Vector2(60, 0), {4, 30});
    TestCarrier* hand = nullptr;
    engine::Handle<StonesSoul> at_wall(thrown("StonesSoul", ORIGIN, {1, 0}, &hand));
    // At 4.33 px per tick the 60 px take about 14 ticks. The wait ends in the tick the stone
    // breaks, which is why it still exists for the position check below.
    ASSERT_TRUE(step_until([&] { return !at_wall.get() || smashing(at_wall.get()); }, 60));
    ASSERT_NE(at_wall.get(), nullptr);
    EXPECT_LT(at_wall->get_position().x, ORIGIN.x + 60) << "broken at the wall, not behind it";

    // This row lies 200 px below the first, clear of the wall, so only the character can stop the
    // stone.
    TestVictim* target = victim(ORIGIN + Vector2(60, 200));
    engine::Handle<StonesSoul> at_victim(thrown("StonesSoul", ORIGIN + Vector2(0, 200), {1, 0}, &hand));
    ticks(40);
    ASSERT_EQ(target->hurts.size(), 1u);
    EXPECT_DOUBLE_EQ(target->hurts[0].damage, 1);
    // hand was overwritten by the second throw, so this is the carrier of that stone and not of
    // the first.
    EXPECT_EQ(target->hurts[0].attacker, hand);
    EXPECT_EQ(target->hurts[0].direction, Vector2(1, 0));
    // The null test comes first because by now the stone may be gone, and smashing() needs a live
    // one.
    EXPECT_TRUE(!at_victim.get() || smashing(at_victim.get()));
}

TEST_F(StoneTest, AFlockFliesThroughCharactersAndSplitsForThreeGenerations) {
    TestVictim* first = victim(ORIGIN + Vector2(15, 0));
    TestVictim* second = victim(ORIGIN + Vector2(30, 0));
    TestCarrier* hand = nullptr;
    auto* flock = static_cast<game::FlockOfLaughter*>(thrown("FlockOfLaughter", ORIGIN, {1, 0}, &hand));
    ASSERT_NE(flock, nullptr);
    // Read while only the thrown flock exists, as the base that the clones' pitches are compared
    // with.
    const double pitch = flock->get_node_as<engine::AudioStreamPlayer2D>("Sound")->get_pitch_scale();
    // 14 ticks of 2.33 px make 32.7 px, past both characters at 15 and 30.
    ticks(14);  // before it splits
    EXPECT_EQ(first->hurts.size(), 1u) << "hurt, and the flock flew on";
    EXPECT_EQ(second->hurts.size(), 1u);
    ASSERT_FALSE(first->hurts.empty());
    EXPECT_EQ(first->hurts[0].attacker, hand);
    ticks(26);
    std::vector<game::FlockOfLaughter*> flocks;
    // Clones are found by searching the foreground, as nothing hands out pointers to them.
    for (const auto& child : foreground()->get_children())
        if (auto* f = dynamic_cast<game::FlockOfLaughter*>(child.get())) flocks.push_back(f);
    ASSERT_EQ(flocks.size(), 7u) << "one thrown, two clones, four of theirs; the third generation stops";
    int per_stage[3] = {0, 0, 0};
    for (game::FlockOfLaughter* f : flocks) {
        // Guards the index: per_stage has three places, for stages 0 to 2.
        ASSERT_LE(f->stage, 2);
        ++per_stage[f->stage];
        EXPECT_EQ(f->caster.get(), hand);
        // The pitch rises by 0.2 per generation: unchanged for the thrown flock, 0.2 higher for
        // its clones, 0.4 higher for theirs.
        EXPECT_NEAR(f->get_node_as<engine::AudioStreamPlayer2D>("Sound")->get_pitch_scale(), pitch + 0.2 * f->stage,
                    1e-9);
        if (f->stage == 1) {
            // The flock flew at angle 0, so a clone's own angle is its turn, and the absolute
            // value accepts either side.
            EXPECT_NEAR(std::abs(f->direction.angle()), M_PI / 5, 1e-9) << "36 degrees to each side";
        }
    }
    EXPECT_EQ(per_stage[0], 1);
    EXPECT_EQ(per_stage[1], 2);
    EXPECT_EQ(per_stage[2], 4);
    // None of them hurts the thrower.
    EXPECT_TRUE(box(flocks.back())->attacker.get() == hand);
}

TEST_F(StoneTest, ACaughtStoneHasOneUseAgainAndAThrowerFreedInFlightLeavesNoAttacker) {
    TestCarrier* hand = nullptr;
    StonesSoul* stone = thrown("StonesSoul", ORIGIN, {1, 0}, &hand);
    ticks(3);
    TestCarrier* catcher = carrier(ORIGIN + Vector2(100, 0));
    // Caught by a direct call while in flight, about 13 px from the start, so no contact with the
    // catcher is needed.
    catcher->hold(stone);
    EXPECT_EQ(stone->state, GRABBABLE::GRAB);
    EXPECT_EQ(stone->grabbable_uses, 1);
    EXPECT_FALSE(stone->_is_flying);
    EXPECT_FALSE(box(stone)->is_active());
    EXPECT_EQ(stone->caster.get(), hand) << "the caster stays the last thrower until the next throw";

    TestVictim* target = victim(ORIGIN + Vector2(60, 100));
    StonesSoul* orphan = thrown("StonesSoul", ORIGIN + Vector2(0, 100), {1, 0}, &hand);
    ASSERT_NE(orphan, nullptr);
    // hand now names the second thrower, freed before its stone has moved a single tick.
    hand->free();
    ticks(40);
    ASSERT_EQ(target->hurts.size(), 1u);
    // The hit still counts, but the attacker reads as null and does not point at the freed
    // carrier.
    EXPECT_EQ(target->hurts[0].attacker, nullptr);
}

TEST_F(StoneTest, AimingFollowsTheGuideAndCancellingReturnsToTheHand) {
    TestCarrier* hand = carrier(ORIGIN);
    auto* stone = place_as<StonesSoul>("StonesSoul", ORIGIN + Vector2(0, 20));
    hand->hold(stone);
    // Pressing interact starts the aiming and letting it go throws, so each half is sent as an
    // event of its own.
    stone->self_unhandled_input(*engine::InputEventAction::make("interact", true));
    EXPECT_EQ(stone->state, GRABBABLE::USE);
    EXPECT_EQ(hand->aims, 1);
    // A character on the aim-assist layer, on the assist's 36 degree ray.
    game::Config::get().set_setting("accessibility", "aim_assist", true);
    victim(ORIGIN + Vector2(0, -4) + Vector2(100, 0).rotated(M_PI / 5));
    // The new character has to be in the physics world before the assist can find it.
    ticks(2);
    stone->set_direction({1, 0});
    // Straight right, angle 0, was asked for, and the character stands at 36 degrees, or 0.63 rad.
    // Anything above 0.3 therefore shows a clear bend without fixing its exact strength.
    EXPECT_GT(stone->direction.angle(), 0.3) << "the aim assist bends a stone toward the character";
    EXPECT_TRUE(stone->direction.is_normalized());
    stone->self_unhandled_input(*engine::InputEventAction::make("ui_cancel", true));
    EXPECT_EQ(stone->state, GRABBABLE::GRAB);
    // After cancelling, a new press is needed before a release throws. The single throw counted
    // below shows that the cancelled aim did not throw.
    stone->self_unhandled_input(*engine::InputEventAction::make("interact", true));
    stone->self_unhandled_input(*engine::InputEventAction::make("interact", false));
    EXPECT_EQ(hand->throws, 1);
    EXPECT_TRUE(stone->_is_flying);
    EXPECT_EQ(stone->grabbable_uses, 0);
}

TEST_F(StoneTest, ABranchThrownByACharacterHurtsForOne) {
    TestVictim* target = victim(ORIGIN + Vector2(80, 0));
    TestCarrier* thrower = carrier(ORIGIN);
    auto branch = make("InfiniteBranch");
    // Attached to the thrower and grabbed by hand here, without the carrier's hold().
    auto* b = static_cast<StonesSoul*>(thrower->add_child(std::move(branch)));
    b->get_grabbed(thrower);
    b->direction = {1, 0};
    // A branch does 2 damage by itself, so a hurt of 1 shows that the value set before the throw
    // is the one that counts.
    b->DAMAGE = 1;
    b->fly();
    EXPECT_EQ(b->get_parent(), foreground());
    // At 8.33 px per tick the 80 px are covered in about 10 ticks.
    ticks(20);
    ASSERT_EQ(target->hurts.size(), 1u);
    EXPECT_DOUBLE_EQ(target->hurts[0].damage, 1);
}

}  // namespace
