/*
 * Tests the spirit fruits: their icon, texts and saved value, the rule that a placed fruit gives
 * way to another copy of its kind, the carrot's tie to the hare quest, and a smash that waits for
 * the slide to finish. Fruits that should vanish are held through engine::Handle, whose get()
 * turns null once the object is gone, where a plain pointer would dangle. Removal shows only after
 * some frames, so the tests step the world before they look.
 */
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/SpiritFruit.hpp"
#include "game/global/Save.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

namespace {

using engine::Vector2;
using game::FRUIT;
using game::GRABBABLE;

class FruitTest : public CarriedFixture {
protected:
    static constexpr Vector2 ORIGIN{-4000, -2000};
    void set_quest(const char* key, const engine::Variant& value) {
        engine::Dictionary quests = game::Save::get().SAVEDATA.get("quests", engine::Dictionary()).to_dictionary();
        quests[key] = value;
    }
};

TEST_F(FruitTest, EachSceneNamesItsFruitIconAndDescriptionWithoutEnteringTheTree) {
    // Indexed by the same number as FRUIT::SCENES, so the order must follow that table and there
    // must be at least FRUIT_COUNT entries.
    const char* keys[] = {"SALVATION_MONKEY", "SALVATION_ELEPHANT_A", "SALVATION_ELEPHANT_B", "SALVATION_PARTRIDGE",
                          "SALVATION_HARE"};
    for (int f = 0; f < FRUIT::FRUIT_COUNT; ++f) {
        SCOPED_TRACE(FRUIT::SCENES[f]);
        auto fresh = make(FRUIT::SCENES[f]);
        ASSERT_NE(fresh, nullptr);
        auto icon = std::dynamic_pointer_cast<engine::AtlasTexture>(fresh->get_atlas_from_sprite());
        ASSERT_NE(icon, nullptr);
        // Icons sit 30 px apart, with a 20 px square inset by 5: fruit 2 has its region at x = 65.
        EXPECT_EQ(icon->get_region(), engine::Rect2(30.0 * f + 5, 5, 20, 20));
        const std::string key = keys[f];
        EXPECT_EQ(fresh->get_description(),
                  engine::TranslationServer::tr(key) + "\n\n" + engine::TranslationServer::tr(key + "_DESC"));
        EXPECT_NE(engine::TranslationServer::tr(key), key) << "an English text exists";
        // A backpack reload: the saved list first, then ready derives the same fruit.
        auto restored = make(FRUIT::SCENES[f]);
        restored->set_save_parameters(fresh->get_save_parameters());
        auto* placed = static_cast<FRUIT*>(tree().get_root()->add_child(std::move(restored)));
        EXPECT_EQ(placed->fruit, f);
        EXPECT_EQ(placed->type, GRABBABLE::FRUIT);
        // The saved list holds a single integer, the fruit's number.
        EXPECT_EQ(placed->get_save_parameters(), engine::Array{int64_t(f)});
    }
}

TEST_F(FruitTest, BadSaveParametersKeepTheFruit) {
    auto fruit = make("SpiritFruit_Worm");
    auto* f = static_cast<FRUIT*>(fruit.get());
    // This fruit never enters the tree, so ready has not yet derived WORM from the scene, and the
    // value still reads BANANA.
    f->set_save_parameters({});
    EXPECT_EQ(f->fruit, FRUIT::BANANA) << "an empty list keeps the scene's value";
    f->set_save_parameters({int64_t(FRUIT::WORM)});
    // Two kinds of bad value follow the good one: a string where a number belongs, and 9, which
    // lies past the five fruits. WORM must survive both.
    f->set_save_parameters({"carrot"});
    f->set_save_parameters({int64_t(9)});
    EXPECT_EQ(f->fruit, FRUIT::WORM) << "a value that names no fruit is refused";
}

TEST_F(FruitTest, APlacedFruitGivesWayToACopyHeldOrReadiedBefore) {
    // One in the hand (outside the foreground), then one placed in the world.
    auto* hand = foreground()->add_new<engine::Node2D>("Hand");
    hand->set_position(ORIGIN);
    engine::Handle<GRABBABLE> held(place("SpiritFruit_Banana", {}, hand));
    engine::Handle<GRABBABLE> placed(place("SpiritFruit_Banana", ORIGIN));
    engine::Handle<GRABBABLE> other_kind(place("SpiritFruit_Worm", ORIGIN));
    ticks(3);
    EXPECT_NE(held.get(), nullptr) << "a copy outside the world never frees itself";
    EXPECT_EQ(placed.get(), nullptr);
    EXPECT_NE(other_kind.get(), nullptr);

    // Two copies that appear in the same frame: only the later-readied one goes.
    engine::Handle<GRABBABLE> first(place("SpiritFruit_HappyPeanut", ORIGIN));
    engine::Handle<GRABBABLE> second(place("SpiritFruit_HappyPeanut", ORIGIN + Vector2(20, 0)));
    ticks(3);
    EXPECT_NE(first.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);
}

TEST_F(FruitTest, TheCarrotIsGoneOnceTheHareIsSaved) {
    // Starts the world before the quest is written; otherwise place() would start it afterwards.
    foreground();
    set_quest("hare", int64_t(3));
    engine::Handle<GRABBABLE> early(place("SpiritFruit_Carrot", ORIGIN));
    ticks(3);
    ASSERT_NE(early.get(), nullptr);
    // Removed by hand so that no other carrot is left. The second one can then vanish only because
    // of the quest, not because a copy exists.
    early->free();
    set_quest("hare", int64_t(FRUIT::HARE_SAVED));
    engine::Handle<GRABBABLE> late(place("SpiritFruit_Carrot", ORIGIN));
    ticks(3);
    EXPECT_EQ(late.get(), nullptr);
}

TEST_F(FruitTest, AFruitSmashedWhileSlidingBreaksOnlyAfterItsDrop) {
    engine::Handle<GRABBABLE> fruit(place("SpiritFruit_Worm", ORIGIN));
    ticks(2);
    fruit->get_dropped({0, -1});
    // Lets the slide get under way but not finish, so that the smash arrives in the middle of it.
    ticks(6);
    static_cast<FRUIT*>(fruit.get())->smash();
    auto* anim = fruit->get_node_as<engine::AnimationPlayer>("Anim");
    EXPECT_EQ(anim->get_current_animation(), "drop") << "the caller goes on, the slide goes on";
    EXPECT_NE(fruit->get_collision_layer(), 0u);
    // The handle is asked first because `anim` belongs to the fruit: once the fruit is freed, the
    // short circuit keeps the dead pointer from being read. The assertion after it tells the two
    // ways of stopping apart.
    ASSERT_TRUE(step_until([&] { return !fruit.get() || anim->get_current_animation() == "smash"; }, 40));
    ASSERT_NE(fruit.get(), nullptr);
    EXPECT_EQ(fruit->state, GRABBABLE::IDLE) << "the drop ran to its end first";
    EXPECT_FALSE(fruit->can_get_grabbed);
    EXPECT_EQ(fruit->get_collision_layer(), 0u) << "no trigger sees it any more";
    // Long enough for the smash animation to run out, after which the fruit is gone.
    ticks(40);
    EXPECT_EQ(fruit.get(), nullptr);
}

}  // namespace
