/*
 * Plays carrying, throwing and dropping from key press to result, with the character the fixture's
 * player() returns. Each test calls begin() first, which fills vessa; at(), held() and pick_up()
 * read that pointer and cannot run before it. The assertions then look at her state, at what her
 * Grabber holds, and at what reached the foreground, a victim or a trigger. Waits are counted in
 * frames or end on a condition with a frame limit.
 */
#include <filesystem>

#include "engine/core/resource_loader.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/AreaTrigger.hpp"
#include "game/actors/objects/DropEmitter.hpp"
#include "game/actors/objects/ItemProp.hpp"
#include "game/actors/objects/StonesSoul.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Config.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

namespace {

using engine::Vector2;
using game::GRABBABLE;
using game::PLAYER;

// The protagonist's own scene in the world, her input delivered through the input map, at
// unlimited speed.
class CarriedScenario : public CarriedFixture {
protected:
    CarriedScenario() {
        // remove() only reports false when the file does not exist, so a first run passes here
        // too. The cache is emptied afterwards, so later loads start from the files again.
        std::filesystem::remove(data_dir + "/actors/player/Vessa.json");
        engine::ResourceLoader::clear_cache();
        // She aims with the stick here, not toward a mouse pointer left in a corner.
        game::Config::get().set_setting("system", "disable_mouse_aiming", true);
    }
    // A separate void method, not part of the constructor, because the ASSERT macros return from
    // the function they stand in.
    void begin() {
        ASSERT_NE(foreground(), nullptr);
        vessa = dynamic_cast<game::Vessa*>(player());
        ASSERT_NE(vessa, nullptr);
        ASSERT_TRUE(
            step_until([&] { return !vessa->inputlock && !vessa->softpause && vessa->state == PLAYER::IDLE; }, 600));
        // She has to face right: pick_up() puts its object 12 px to that side.
        vessa->_set_direction({1, 0});
        step_frames(2);
    }
    // Measured from where she stands at the moment of the call, so the same offset means another
    // point once she has moved.
    Vector2 at(Vector2 offset) const { return vessa->get_global_position() + offset; }
    GRABBABLE* held() const { return vessa->Grabber()->held(); }
    // Places `kind` just in front of her and picks it up.
    GRABBABLE* pick_up(const std::string& kind) {
        GRABBABLE* g = place(kind, at({12, -4}));
        step_frames(2);
        tap("interact");
        // The result of the wait is dropped and g is returned whether or not she took it, which is
        // why callers compare held() with it.
        step_until([&] { return vessa->state == PLAYER::IDLE; }, 120);
        return g;
    }

    // Null until begin() has run; a plain pointer that owns nothing.
    game::Vessa* vessa = nullptr;
};

TEST_F(CarriedScenario, SheAimsAStoneDownAtACharacterAndThrowsAnotherAtAWall) {
    begin();
    GRABBABLE* stone = pick_up("StonesSoul");
    ASSERT_EQ(held(), stone);
    // Below her while she faces right, so only a throw that was aimed down can hit.
    TestVictim* target = victim(at({0, 70}));
    // Keeping interact pressed starts the aiming, and letting go throws. The second stone below is
    // thrown with a plain tap instead.
    key("interact", true);
    step_frames(1);
    EXPECT_EQ(vessa->state, PLAYER::AIM);
    key("ui_down", true);
    step_frames(40);
    key("ui_down", false);
    key("interact", false);
    EXPECT_EQ(held(), nullptr) << "thrown, the hand is empty";
    EXPECT_EQ(stone->get_parent(), foreground());
    // A StonesSoul flies 260 px per second, so 70 px take about 17 frames and 40 leave room to
    // spare.
    step_frames(40);
    ASSERT_EQ(target->hurts.size(), 1u);
    EXPECT_DOUBLE_EQ(target->hurts[0].damage, 1);
    EXPECT_EQ(target->hurts[0].attacker, vessa);
    target->free();

    step_until([&] { return vessa->state == PLAYER::IDLE; }, 120);
    vessa->_set_direction({1, 0});
    step_frames(2);
    // A stone frees itself after breaking, so it is watched through a handle, which then turns
    // null where a plain pointer would dangle.
    engine::Handle<GRABBABLE> second(pick_up("StonesSoul"));
    ASSERT_EQ(held(), second.get());
    // Built only after the pick-up, on the line of a throw to the right.
    wall(at({50, 0}), {3, 30});
    tap("interact");
    ASSERT_TRUE(step_until([&] { return !second.get(); }, 120)) << "it broke on the wall";
}

TEST_F(CarriedScenario, AThrownPotBreaksAndItsLootCanBePickedUp) {
    begin();
    auto* pot = static_cast<game::ItemProp*>(pick_up("ItemProp"));
    ASSERT_EQ(held(), pot);
    // Replacing the drops makes the loot certain: one StonesSoul, the key being the kind and the
    // value the count.
    engine::Dictionary stones;
    stones.set("StonesSoul", int64_t(1));
    pot->get_node_as<game::DropEmitter>("DropEmitter")->drops = stones;
    wall(at({60, 0}), {3, 30});
    tap("interact");
    game::StonesSoul* loot = nullptr;
    ASSERT_TRUE(step_until(
        [&] {
            // The assignment inside the condition leaves loot on the match when the search returns
            // true, so it can be used after the wait.
            for (const auto& c : foreground()->get_children())
                if ((loot = dynamic_cast<game::StonesSoul*>(c.get()))) return true;
            return false;
        },
        120));
    // The loot must lie still first, because her new place is computed from its position just
    // once. Standing at that position minus (12, -4) gives the same offset that pick_up() uses.
    step_until([&] { return loot->state == GRABBABLE::IDLE && vessa->state == PLAYER::IDLE; }, 120);
    // She walks over to it and picks it up.
    vessa->set_global_position(loot->get_global_position() - Vector2(12, -4));
    vessa->_set_direction({1, 0});
    step_frames(3);
    tap("interact");
    step_until([&] { return vessa->state == PLAYER::IDLE; }, 120);
    EXPECT_EQ(held(), loot);
}

TEST_F(CarriedScenario, AHeavyBoneNeedsTheStrengthAbility) {
    begin();
    // Set directly on her, so the two attempts below differ in this flag alone, with the same bone
    // at the same spot.
    vessa->has_strength = false;
    GRABBABLE* bone = place("BoneHeavy", at({14, 0}));
    step_frames(2);
    tap("interact");
    step_frames(2);
    // Two frames after the tap she is still in the attempt; the outcome is read only once she is
    // idle again.
    EXPECT_EQ(vessa->state, PLAYER::GRAB) << "she tries, sweating";
    step_until([&] { return vessa->state == PLAYER::IDLE; }, 120);
    EXPECT_EQ(held(), nullptr);
    // A failed attempt must leave the bone free to take, or the second tap could not succeed.
    EXPECT_TRUE(bone->can_get_grabbed);
    vessa->has_strength = true;
    tap("interact");
    step_until([&] { return vessa->state == PLAYER::IDLE; }, 120);
    EXPECT_EQ(held(), bone);
}

// The hand holds the fruit 14 px above the point it is let go from, so a trigger above her head
// would see the fruit while she still holds it: this one lies ahead of her.
TEST_F(CarriedScenario, ADroppedFruitSlidesIntoATriggerThatWatchesCarriedObjects) {
    begin();
    GRABBABLE* fruit = pick_up("SpiritFruit_Banana");
    ASSERT_EQ(held(), fruit);
    auto node = engine::PackedScene::load("actors/objects/AreaTrigger")->instance();
    // The plain pointer stays valid after node is moved into the foreground, since the move hands
    // over ownership and not the object.
    auto* trigger = static_cast<game::AreaTrigger*>(node.get());
    // With players off she cannot fire it by standing in it, so a count above zero has to come
    // from an object.
    trigger->players = false;
    trigger->grabbables = true;
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto rect = std::make_shared<engine::RectangleShape2D>();
    rect->set_extents({4, 10});
    shape->set_shape(rect);
    trigger->add_child(std::move(shape));
    step_frames(2);
    // Ahead of where she lets go, within the 20 px a drop slides, clear of the fruit in her hand.
    trigger->set_position(vessa->Grabber()->get_global_position() + Vector2(24, 0));
    foreground()->add_child(std::move(node));
    int fired = 0;
    trigger->connect_fn(game::TRIGGER::TRIGGER_ACTIVATED, trigger, [&](const engine::Variant*, int) { ++fired; });
    step_frames(2);
    // Still zero with the trigger in place and the fruit in her hand, so the later activation can
    // be put down to the drop.
    EXPECT_EQ(fired, 0);
    tap("interact");
    ASSERT_TRUE(step_until([&] { return fired > 0; }, 60));
    // The wait ends in the first frame with an activation, so a count of 1 also rules out a double
    // one in that frame.
    EXPECT_EQ(fired, 1);
}

}  // namespace
