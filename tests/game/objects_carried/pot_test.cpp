/*
 * Tests ItemProp, the breakable prop that comes in several styles and two sizes: its damage and
 * weight, how it breaks when struck or thrown, where its loot goes, and how its look is saved.
 * pot() builds one in the foreground, and stones_only() makes its loot predictable, so that
 * stones() can count what is left behind. A TestCarrier holds and drops the prop, and a throw is
 * made by setting its direction and calling fly() directly.
 */
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/effects/Outline.hpp"
#include "game/actors/objects/DropEmitter.hpp"
#include "game/actors/objects/ItemProp.hpp"
#include "game/actors/objects/StonesSoul.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

namespace {

using engine::Vector2;
using game::GRABBABLE;
using game::ItemProp;

class PotTest : public CarriedFixture {
protected:
    static constexpr Vector2 ORIGIN{-4000, -1000};
    // Style and size are chosen while the prop is still detached, so it enters the tree with its
    // final look. The cast relies on the "ItemProp" scene having that class.
    ItemProp* pot(Vector2 at, const char* size = "small", const char* style = "Pot") {
        auto object = make("ItemProp");
        auto* p = static_cast<ItemProp*>(object.get());
        p->_change_style(style);
        p->_change_size(size);
        p->set_position(at);
        return static_cast<ItemProp*>(foreground()->add_child(std::move(object)));
    }
    // Only stones drop, so that the loot is certain.
    static void stones_only(ItemProp* p) {
        // Replaces the whole table on this prop's emitter. With one entry there is nothing else to
        // draw, whatever its weight.
        engine::Dictionary d;
        d.set("StonesSoul", int64_t(1));
        p->get_node_as<game::DropEmitter>("DropEmitter")->drops = d;
    }
    // Looks only at direct children of the foreground, so a stone lying under a carrier would not
    // be counted. The pointers are good only until the next frames are stepped.
    std::vector<game::StonesSoul*> stones() {
        std::vector<game::StonesSoul*> out;
        for (const auto& c : foreground()->get_children())
            if (auto* s = dynamic_cast<game::StonesSoul*>(c.get())) out.push_back(s);
        return out;
    }
};

TEST_F(PotTest, SizeSetsDamageWeightAndTable) {
    struct Case {
        const char* size;
        double damage;
        bool heavy;
        int64_t total_purple;  // the drop table's weights while "rainbowcolor" is [1, 0, 1]
    };
    // The -1 marks a size whose drop table is not checked, so the block below runs for the large
    // one alone.
    for (const Case& c : {Case{"small", 0.5, false, -1}, Case{"large", 1.0, true, 19}}) {
        SCOPED_TRACE(c.size);
        ItemProp* p = pot(ORIGIN, c.size, "Barrel");
        EXPECT_DOUBLE_EQ(p->damage, c.damage);
        EXPECT_EQ(p->is_heavy, c.heavy);
        EXPECT_EQ(p->can_get_packed, !c.heavy);
        EXPECT_EQ(p->get_node_as<engine::Sprite>("Sprite")->get_texture()->get_path(),
                  std::string("actors/objects/assets/Barrel_") + c.size + ".png");
        const engine::Color outline = p->get_node_as<game::Outline>("Outline")->COLOR;
        // A low green value stands for the purple outline: heavy props must have it and light ones
        // must not.
        EXPECT_EQ(outline.g < 0.5f, c.heavy) << "purple only when heavy";
        if (c.total_purple > 0) {
            const engine::Dictionary& drops = p->get_node_as<game::DropEmitter>("DropEmitter")->drops;
            EXPECT_EQ(drops, ItemProp::large_drops());
            // Adds up the weights after the adjustment for the purple colour, not the raw numbers
            // in the table. With a total of 19, an effective weight of 6 gives a chance of about
            // 32 percent.
            int64_t total = 0;
            for (const auto& [k, w] : drops)
                total += game::DropEmitter::effective_weight(k.to_string(), w.to_int(), true);
            EXPECT_EQ(total, c.total_purple) << "a stone is then 6 in 19";
        }
        // Frees the spot, as the next size is placed at the same point.
        p->free();
    }
}

TEST_F(PotTest, APotStruckWhereItStandsBreaksAndItsLootSlidesTowardTheStriker) {
    ItemProp* p = pot(ORIGIN);
    stones_only(p);
    engine::Handle<ItemProp> handle(p);
    TestCarrier* hand = carrier(ORIGIN + Vector2(100, 0));
    hand->hold(p);
    // A full blow of 1 does nothing in the hand, while 0.1 is enough further down once the pot
    // stands: the state decides, not the strength.
    p->get_hurt(1, nullptr, {1, 0});
    EXPECT_EQ(p->get_node_as<engine::AnimationPlayer>("Anim")->get_current_animation(), "grab")
        << "a carried pot ignores blows";
    hand->drop({0, 1});
    // Waits out the slide, because the test needs the pot in IDLE before the blow that counts.
    ticks(40);
    ASSERT_EQ(p->state, GRABBABLE::IDLE);
    // The blow's direction has length 3, yet the loot is expected to move by exactly {-1, 0}: the
    // direction is both reversed and brought to unit length.
    p->get_hurt(0.1, nullptr, {3, 0});
    EXPECT_EQ(p->get_node_as<engine::AnimationPlayer>("Anim")->get_current_animation(), "smash");
    EXPECT_FALSE(p->can_get_grabbed);
    EXPECT_EQ(p->get_collision_layer(), 0u);
    EXPECT_EQ(p->get_node_as<engine::StaticBody2D>("Collision")->get_collision_layer(), 0u) << "no longer blocks";
    // Long enough for the pot to be freed, yet short enough that the stone is still in DROP when
    // its state is read.
    ticks(20);
    EXPECT_EQ(handle.get(), nullptr) << "the smash animation frees it";
    ASSERT_EQ(stones().size(), 1u);
    EXPECT_EQ(stones()[0]->state, GRABBABLE::DROP);
    EXPECT_EQ(stones()[0]->direction, Vector2(-1, 0)) << "toward the striker";
}

TEST_F(PotTest, AThrownPotHurtsForItsDamageAndLeavesLootTowardTheThrower) {
    for (const char* size : {"small", "large"}) {
        SCOPED_TRACE(size);
        // The first letter tells the sizes apart and gives them lanes 100 px apart, so the second
        // throw cannot meet the first victim.
        const Vector2 at = ORIGIN + Vector2(0, size[0] == 's' ? 100 : 200);
        TestVictim* target = victim(at + Vector2(60, 0));
        // The 20 px offset is only the starting place. hold() moves the pot onto the carrier, so
        // the flight begins at `at`, with the victim 60 px to the right.
        ItemProp* p = pot(at + Vector2(0, 20), size);
        stones_only(p);
        TestCarrier* hand = carrier(at);
        hand->hold(p);
        // Set before fly(), which takes no direction of its own.
        p->direction = {1, 0};
        p->fly();
        ticks(40);
        ASSERT_EQ(target->hurts.size(), 1u);
        EXPECT_DOUBLE_EQ(target->hurts[0].damage, size[0] == 's' ? 0.5 : 1.0);
        // The pot remembers who grabbed it and names that carrier as the attacker.
        EXPECT_EQ(target->hurts[0].attacker, hand);
    }
    // Counted after both rounds, since the first stone is still lying there during the second: one
    // from each pot.
    ASSERT_EQ(stones().size(), 2u);
    for (game::StonesSoul* s : stones()) EXPECT_EQ(s->direction, Vector2(-1, 0)) << "back toward the thrower";
}

TEST_F(PotTest, APotThrownOverAPitVanishesWithoutLoot) {
    // Centred 210 px to the right with a half width of 150, the pit spans 60 to 360 px from the
    // thrower. The throw starts on solid ground and has to end inside that stretch.
    wall(ORIGIN + Vector2(210, 300), {150, 30}, 2);  // a pit (layer bit 2) under the end of the flight
    ItemProp* p = pot(ORIGIN + Vector2(0, 320));
    stones_only(p);
    engine::Handle<ItemProp> handle(p);
    TestCarrier* hand = carrier(ORIGIN + Vector2(0, 300));
    hand->hold(p);
    p->direction = {1, 0};
    p->fly();
    // Waits well beyond the flight, so that loot appearing late would still be noticed.
    ticks(100);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_TRUE(stones().empty()) << "no loot";
}

TEST_F(PotTest, TheLookSurvivesTheBackpackAndBadValuesFallBack) {
    auto packed = make("ItemProp");
    // The list is style first, then size, and is given before the prop enters the tree.
    packed->set_save_parameters({"Crates", "small"});
    auto* restored = static_cast<ItemProp*>(foreground()->add_child(std::move(packed)));
    EXPECT_EQ(restored->get_save_parameters(), (engine::Array{"Crates", "small"}));
    EXPECT_EQ(restored->get_node_as<engine::Sprite>("Sprite")->get_texture()->get_path(),
              "actors/objects/assets/Crates_small.png");
    // Four calls that must change nothing: an empty list, an unknown style beside a valid size, an
    // unknown size and an unknown style. "Crates" and "small" have to survive them all.
    restored->set_save_parameters({});
    restored->set_save_parameters({"Vase", "small"});
    restored->_change_size("huge");
    restored->_change_style(std::string("Urn"));
    EXPECT_EQ(restored->style, "Crates");
    EXPECT_EQ(restored->size, "small");
}

}  // namespace
