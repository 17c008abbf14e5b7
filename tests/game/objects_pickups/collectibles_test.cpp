/*
 * Checks objects that give up their value when hit, smashed or touched, such as pinatas,
 * ingredients, eyeballs and a pot of gold, and the rule that a room's copy gives way to the same
 * object already present. The tests place an object, act on it and step frames, then count the
 * Ingredients left among its siblings or read the save. Recorded keys can count towards
 * achievements and keep an object from coming back, so what one case records matters to those
 * after it. Objects that may free themselves are watched through handles, which then read null.
 */
#include <string>

#include "engine/render/sprite.hpp"
#include "game/actors/objects/EyeballObject.hpp"
#include "game/actors/objects/Ingredients.hpp"
#include "game/actors/objects/Pinata.hpp"
#include "game/actors/objects/Pot_gold.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/objects_pickups/pickups_fixture.hpp"

using engine::Vector2;

namespace {
class CollectibleTest : public PickupsFixture {};
}  // namespace

TEST_F(CollectibleTest, PinataCountsOnlyRealBlowsAndBurstsIntoTwentyPiecesOnce) {
    struct Case {
        std::vector<double> blows;
        bool opens;
    };
    // Blows of 0 do not count, however many land. Damage of 0.5 + 0.5 = 1 leaves it shut, 1.5
    // opens it, and a single blow of 3 is enough.
    const Case cases[] = {
        {{0, 0, 0, 0}, false},
        {{0.5, 0.5}, false},
        {{0.5, 0.5, 0.5}, true},
        {{1, 1, 1}, true},
        {{3}, true},
    };
    int room_number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(room_number);
        // An opened pinata is recorded as the room's name plus /Pinata, so the cases need rooms of
        // their own; in a shared room they would also share one key.
        const std::string name = "FRM_Pinata" + std::to_string(room_number++);
        engine::Node* foreground = add_room(name);
        engine::Handle<engine::Node> pinata(place("actors/objects/Pinata", {100, 100}, {}, foreground));
        step_frames(2);
        for (double d : c.blows) {
            pinata.get()->call("get_hurt", d, static_cast<engine::Node*>(nullptr), Vector2(1, 0));
            step_frames(40);
        }
        step_frames(120);
        EXPECT_EQ(pinata.get() == nullptr, c.opens);
        EXPECT_EQ(section("objects").has(name + "/Pinata"), c.opens);
        int pieces = 0;
        for (const auto& child : foreground->get_children()) pieces += dynamic_cast<game::Ingredients*>(child.get()) != nullptr;
        EXPECT_EQ(pieces, c.opens ? 20 : 0);
    }
    // Recorded without a save; the 15th opened pinata is the achievement.
    EXPECT_FALSE(achieved("ACH_ALL_PINATAS"));
    engine::Dictionary objects = section("objects");
    // The cases above opened three, so eleven more make 14 and the one below is the 15th. The
    // values are false: it is the presence of the key that counts, not what it holds.
    for (int i = 0; i < 11; ++i) objects["ISL_Other" + std::to_string(i) + "/Pinata"] = false;
    engine::Handle<engine::Node> last(place("actors/objects/Pinata", {100, 100}, {}, add_room("FRM_Last")));
    step_frames(2);
    last.get()->call("get_hurt", 3.0, static_cast<engine::Node*>(nullptr), Vector2(0, 1));
    step_frames(120);
    EXPECT_TRUE(achieved("ACH_ALL_PINATAS"));
}

TEST_F(CollectibleTest, IngredientBurstColourFollowsItsFrame) {
    // Indexed by frame, so the table must keep one entry per frame; if FRAMES grew, the entries
    // not filled in would be null pointers.
    const char* colours[game::Ingredients::FRAMES] = {"93c2ec", "6e2fb7", "b51f4c", "b51f4c", "6e2fb7",
                                                      "b51f4c", "b51f4c", "ecbb93", "93c2ec", "ecbb93"};
    for (int frame = 0; frame < game::Ingredients::FRAMES; ++frame)
        EXPECT_EQ(game::Ingredients::burst_color(frame).to_html(), colours[frame]) << frame;
}

TEST_F(CollectibleTest, AnIngredientIsCollectedOnceAndItsDropEndsTheSlide) {
    game::Save::get().SAVEDATA["ingredients"] = int64_t(5);
    engine::Dictionary p;
    p["direction"] = Vector2(1, 0);
    auto* piece = place_as<game::Ingredients>("actors/objects/Ingredients", {300, 300}, p);
    ASSERT_NE(piece, nullptr);
    step_frames(60);
    EXPECT_EQ(piece->direction, Vector2(0, 0));
    const double x = piece->get_position().x;
    EXPECT_GT(x, 310);
    step_frames(30);
    // The comparison is exact: once at rest, the piece may not creep at all over 30 more frames.
    EXPECT_EQ(piece->get_position().x, x);
    EXPECT_FALSE(piece->get_node_as<engine::RayCast2D>("RayCast2D")->is_enabled());
    engine::Handle<engine::Node> handle(piece);
    // She appears right on top of the piece and has 40 frames there, yet the count goes up by just
    // one, from 5 to 6.
    spawn(piece->get_position());
    step_frames(40);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(game::Save::get().SAVEDATA.get("ingredients", 0).to_int(), 6);
}

TEST_F(CollectibleTest, AnIngredientBouncesOffAWallAhead) {
    // A wall 10 px to the right of the piece: it slides into it and back.
    add_box({312, 300}, {2, 20}, 0);
    engine::Dictionary p;
    p["direction"] = Vector2(1, 0);
    auto* piece = place_as<game::Ingredients>("actors/objects/Ingredients", {300, 300}, p);
    ASSERT_NE(piece, nullptr);
    step_frames(25);
    // The piece set out to the right, so a negative x direction means that the wall turned it
    // round.
    EXPECT_LT(piece->direction.x, 0);
    EXPECT_LT(piece->get_position().x, 307);
}

TEST_F(CollectibleTest, SmashingAnEyeballRecordsAndSavesAtOnce) {
    engine::Dictionary eyeballs = section("eyeballs");
    game::Save::get().SAVEDATA["eyeballs"] = eyeballs;
    // Keys 0 to 10 are eleven eyeballs, so version 11 is the twelfth and completes the set.
    for (int i = 0; i < 11; ++i) eyeballs["eyeball_" + std::to_string(i)] = true;
    engine::Dictionary p;
    p["version"] = int64_t(11);
    engine::Handle<engine::Node> eyeball(place("actors/objects/EyeballObject", {100, 100}, p));
    step_frames(2);
    ASSERT_NE(eyeball.get(), nullptr);
    eyeball.get()->call("smash");
    // No frame is stepped after the smash, so the save and the record must come from the call
    // itself and not from what follows over the next frames.
    EXPECT_EQ(landed_saves(), 1);
    EXPECT_TRUE(section("eyeballs").has("eyeball_11"));
    EXPECT_TRUE(achieved("ACH_ALL_EYEBALLS"));
    step_frames(60);
    EXPECT_EQ(eyeball.get(), nullptr);
    // Recorded, it does not come back.
    engine::Handle<engine::Node> again(place("actors/objects/EyeballObject", {100, 100}, p));
    step_frames(3);
    EXPECT_EQ(again.get(), nullptr);
}

TEST_F(CollectibleTest, ARoomsCopyOfAnObjectAlreadyAboutRemovesItselfAFrameLater) {
    // The one she carries in, and the room's own copy of it in the world's foreground.
    auto* foreground = static_cast<engine::Node2D*>(add_room("FRM_Copies"));
    game::WorldManager::get().set_foreground(foreground);
    struct Case {
        const char* scene;
        engine::Dictionary props;
        engine::Dictionary other_props;  // the room's copy
        bool copy_stays;
    };
    auto version = [](int64_t v) {
        engine::Dictionary d;
        d["version"] = v;
        return d;
    };
    // The first two rows differ in the copy's version alone: the same version counts as the same
    // object, another one does not. UpgradeComponent gets no properties, so there the kind
    // decides.
    const Case cases[] = {
        {"actors/objects/EyeballObject", version(4), version(4), false},
        {"actors/objects/EyeballObject", version(4), version(5), true},
        {"actors/objects/UpgradeComponent", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        engine::Handle<engine::Node> carried(place(c.scene, {50, 50}, c.props));
        step_frames(2);
        engine::Handle<engine::Node> copy(place(c.scene, {100, 100}, c.other_props, foreground));
        EXPECT_NE(copy.get(), nullptr);
        step_frames(2);
        EXPECT_EQ(copy.get() != nullptr, c.copy_stays);
        EXPECT_NE(carried.get(), nullptr);
        if (carried.get()) carried.get()->free();
        if (copy.get()) copy.get()->free();
    }
}

TEST_F(CollectibleTest, ThePotOfGoldShowsOnlyWhenAllThreeColoursAreOnAsItComesIntoView) {
    auto* pot = place_as<game::Pot_gold>("actors/objects/Pot_gold", {100, 100});
    ASSERT_NE(pot, nullptr);
    step_frames(2);
    EXPECT_FALSE(pot->is_visible());
    EXPECT_TRUE(pot->is_heavy);
    EXPECT_FALSE(pot->can_get_packed);
    struct Case {
        engine::Array colours;
        bool shown;
    };
    // The last row follows one in which the pot was shown, so it also proves that a missing colour
    // hides it again.
    for (const Case& c : {Case{engine::Array{1, 1, 0}, false}, Case{engine::Array{1, 1, 1}, true},
                          Case{engine::Array{0, 1, 1}, false}}) {
        section("quests")["rainbowcolor"] = c.colours;
        // The colours take effect when the pot comes into view, so the handler is called after the
        // quest entry changes.
        pot->_on_VisibilityNotifier2D_screen_entered();
        step_frames(1);
        EXPECT_EQ(pot->is_visible(), c.shown);
        // Both shapes go with the visibility; otherwise an unseen pot would still collide.
        EXPECT_EQ(pot->get_node_as<engine::CollisionShape2D>("Shape")->is_disabled(), !c.shown);
        EXPECT_EQ(pot->get_node_as<engine::CollisionShape2D>("Collision/Shape")->is_disabled(), !c.shown);
    }
}

TEST_F(CollectibleTest, ABrokenPotSavesItsFlagAtOnceAndLeavesFiftyPieces) {
    section("quests")["rainbowcolor"] = engine::Array{1, 1, 1};
    engine::Handle<engine::Node> pot(place("actors/objects/Pot_gold", {100, 100}));
    step_frames(2);
    static_cast<game::Pot_gold*>(pot.get())->smash();
    EXPECT_EQ(landed_saves(), 1);
    EXPECT_TRUE(section("quests").has("pot_of_gold_collected"));
    // 240 frames are 4 s, enough for the pot to break, be freed and leave its pieces in the room.
    step_frames(60 * 4);
    EXPECT_EQ(pot.get(), nullptr);
    int pieces = 0;
    for (const auto& c : room()->get_children()) pieces += dynamic_cast<game::Ingredients*>(c.get()) != nullptr;
    EXPECT_EQ(pieces, 50);
}
