/*
 * Tests the objects that block the way while they rest, and the jar and beetle whose presence
 * depends on a quest. The blocking tests follow one cycle: placed, held by a TestCarrier, dropped,
 * then stepped until the slide is over, with the object's collision shape checked along the way.
 * The quest tests first clear away earlier copies and only then set the finished flag, so that a
 * disappearance has a single possible cause. Looks and versions are set on detached objects, to
 * show that they survive entering the tree.
 */
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/DungBeetleObject.hpp"
#include "game/actors/objects/LoveFilledJar.hpp"
#include "game/actors/objects/SheepObject.hpp"
#include "game/actors/objects/Toms.hpp"
#include "game/global/Save.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

namespace {

using engine::Vector2;
using game::GRABBABLE;

class HeavyTest : public CarriedFixture {
protected:
    static constexpr Vector2 ORIGIN{-4000, 2000};
    // Reads the shape under the object's "Collision" body. A missing node also gives false, so a
    // false result means something only after the same object has been seen blocking.
    static bool blocking(GRABBABLE* g) {
        auto* body = g->get_node_as<engine::StaticBody2D>("Collision");
        auto* shape = body ? body->get_node_as<engine::CollisionShape2D>("Shape") : nullptr;
        return shape && !shape->is_disabled();
    }
    void set_quest(const char* key, const engine::Variant& value) {
        engine::Dictionary quests = game::Save::get().SAVEDATA.get("quests", engine::Dictionary()).to_dictionary();
        quests[key] = value;
    }
};

// Dropped into a slot between two bodies it bounces to and fro and ends its slide touching one.
TEST_F(HeavyTest, AHeavyObjectBlocksWhereItStopsUnlessAPassableBodyStoppedIt) {
    struct Case {
        const char* kind;
        int wall_bit;
        bool blocks;
    };
    // Bit 0 is the walls' layer and leaves the object blocking where it stops. Bit 6 is a layer of
    // passable bodies, and an object stopped by one must not become an obstacle.
    const Case cases[] = {{"BoneHeavy", 0, true},
                          {"BoneHeavy", 6, false},
                          {"PriestObject", 6, false},
                          {"SheepObject", 0, true},
                          {"SheepObject", 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " against bit " + std::to_string(c.wall_bit));
        // `c` is a reference into the array, so the pointer difference is the case's index. Case 3
        // is laid out 300 px below ORIGIN, with its slot another 40 px down.
        const Vector2 at = ORIGIN + Vector2(0, 100 * double(&c - cases));
        const Vector2 slot = at + Vector2(0, 40);
        // Half a width of 1 around centres 3 px either side leaves a gap 4 px wide. The walls
        // reach 30 px up and down, which is less than half of the 100 px between cases, so
        // neighbouring slots never overlap.
        engine::Node* right = wall(slot + Vector2(3, 0), {1, 30}, c.wall_bit);
        engine::Node* left = wall(slot + Vector2(-3, 0), {1, 30}, c.wall_bit);
        TestCarrier* hand = carrier(slot);
        // Placed 40 px to the right of the slot. It gets inside only because hold() moves it to
        // the carrier, which stands in the middle.
        GRABBABLE* heavy = place(c.kind, at + Vector2(40, 40));
        ASSERT_NE(heavy, nullptr);
        EXPECT_TRUE(heavy->is_heavy);
        EXPECT_FALSE(heavy->can_get_packed);
        EXPECT_TRUE(blocking(heavy)) << "placed, it blocks";
        hand->hold(heavy);
        EXPECT_FALSE(blocking(heavy)) << "held, it does not";
        hand->drop({1, 0});
        ticks(40);
        EXPECT_EQ(heavy->state, GRABBABLE::IDLE);
        // The drop put the object back under the foreground, the walls' own parent, so its local
        // position can be compared with `slot` directly.
        EXPECT_NEAR(heavy->get_position().x, slot.x, 1) << "it bounced between the two";
        EXPECT_EQ(blocking(heavy), c.blocks);
        // Freeing the hand does not take the object along, since the drop moved it out from under
        // the hand.
        hand->free();
        right->free();
        left->free();
    }
}

TEST_F(HeavyTest, TheDrumShowsItsVersionAtPlacementAndBlocksOnlyAtRest) {
    auto drum = make("Toms");
    // Set before the drum has a parent: the sprite's frame must follow at once, not first when the
    // drum is ready.
    drum->set("version", int64_t(4));
    EXPECT_EQ(drum->get_node_as<engine::Sprite>("Sprite")->get_frame(), 4) << "the look shows before it is ready";
    // 6 is refused without disturbing the 4 already set.
    drum->set("version", int64_t(6));
    EXPECT_EQ(static_cast<game::Toms*>(drum.get())->version, 4) << "an unknown version is refused";
    drum->set_position(ORIGIN + Vector2(0, 600));
    GRABBABLE* d = foreground()->add_child(std::move(drum));
    EXPECT_TRUE(d->is_heavy);
    TestCarrier* hand = carrier(ORIGIN + Vector2(0, 560));
    hand->hold(d);
    EXPECT_FALSE(blocking(d));
    hand->drop({0, 1});
    ticks(40);
    EXPECT_TRUE(blocking(d));
}

TEST_F(HeavyTest, ASheepObjectMadeOutsideTheTreeKeepsItsLookAndFacing) {
    auto sheep = make("SheepObject");
    auto* s = static_cast<game::SheepObject*>(sheep.get());
    // The pot picture serves only as a texture to recognise again after the sheep enters the tree.
    auto wool = engine::Texture::load("actors/objects/assets/Pot_small.png");
    s->set_direction({-1, 0});
    s->set_texture(wool);
    auto* placed = static_cast<game::SheepObject*>(foreground()->add_child(std::move(sheep)));
    EXPECT_EQ(placed->get_node_as<engine::Sprite>("Sprite")->get_texture(), wool);
    // Facing left, {-1, 0}, shows as a horizontal flip of the sprite.
    EXPECT_TRUE(placed->get_node_as<engine::Sprite>("Sprite")->is_flipped_h());
}

TEST_F(HeavyTest, OneJarAtATimeAndNoneOnceItsColourIsLit) {
    // The jar in the hand is a grandchild of the foreground, while the placed one is a direct
    // child; the placed one is the one that goes.
    auto* hand = foreground()->add_new<engine::Node2D>("Hand");
    engine::Handle<GRABBABLE> held(place("LoveFilledJar", {}, hand));
    engine::Handle<GRABBABLE> placed(place("LoveFilledJar", ORIGIN));
    ticks(3);
    EXPECT_NE(held.get(), nullptr);
    EXPECT_EQ(placed.get(), nullptr) << "the room's jar gives way to the one in the hand";
    // Without this the held jar would also drive out the next two, and the test could not tell
    // which of them yields to the other.
    held->free();

    engine::Handle<GRABBABLE> first(place("LoveFilledJar", ORIGIN));
    engine::Handle<GRABBABLE> second(place("LoveFilledJar", ORIGIN + Vector2(30, 0)));
    ticks(3);
    EXPECT_NE(first.get(), nullptr) << "of two placed together, one stays";
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(first->type, GRABBABLE::JAR);

    // Smashed while sliding, it breaks once its drop is over.
    first->get_dropped({0, 1});
    // Only a few frames, so that the smash comes during the slide. The layer is still set right
    // afterwards because the breaking is put off.
    ticks(3);
    static_cast<game::LoveFilledJar*>(first.get())->smash();
    EXPECT_NE(first->get_collision_layer(), 0u);
    // Covers both the rest of the drop and the smash animation that follows it.
    ticks(60);
    EXPECT_EQ(first.get(), nullptr);

    // The earlier jars are all gone by now, so the quest flag alone can remove the next one.
    set_quest(game::LoveFilledJar::DONE_QUEST, true);
    engine::Handle<GRABBABLE> late(place("LoveFilledJar", ORIGIN));
    ticks(1);
    EXPECT_EQ(late.get(), nullptr);
}

TEST_F(HeavyTest, TheBeetleCanBeTakenOnlyAfterTheTalk) {
    auto beetle = make("DungBeetleObject");
    // Set on the beetle before it enters the tree; the check below shows that it has reached the
    // DialogTrigger child by then.
    beetle->set("dialogid", "DUNG_BEETLE_LOST(0)");
    beetle->set_position(ORIGIN + Vector2(0, 900));
    auto* b = static_cast<game::DungBeetleObject*>(foreground()->add_child(std::move(beetle)));
    EXPECT_FALSE(b->can_get_grabbed);
    EXPECT_FALSE(b->can_get_packed);
    EXPECT_EQ(b->type, GRABBABLE::DUNGBEETLE);
    EXPECT_EQ(b->get_node("DialogTrigger")->get("dialogid").to_string(), "DUNG_BEETLE_LOST(0)");
    // Emits the trigger's signal directly, with no second node, so the end of the talk is reached
    // without a player or a dialogue on screen.
    b->get_node("DialogTrigger")
        ->emit_signal("trigger_activated", b->get_node("DialogTrigger"), static_cast<engine::Node*>(nullptr));
    EXPECT_TRUE(b->can_get_grabbed);
    // Grabbed without a carrier: the beetle stays where it is, and only its own states run through
    // grab, drop and idle.
    b->get_grabbed();
    b->get_dropped({0, 1});
    ticks(40);
    EXPECT_TRUE(b->can_get_grabbed) << "its drop ends in idle(), which keeps it grabbable";

    set_quest(game::DungBeetleObject::DONE_QUEST, true);
    engine::Handle<GRABBABLE> cleared(place("DungBeetleObject", ORIGIN));
    ticks(1);
    EXPECT_EQ(cleared.get(), nullptr);
}

}  // namespace
