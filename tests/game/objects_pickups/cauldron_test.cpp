/*
 * Drives a Cauldron placed in the fixture's room and checks what it accepts, how long it cooks and
 * what it gives back. Some tests ask the pot directly through takes(), get_return_object() and
 * text_for(); the others bring an object onto it and step frames while it swallows the object and
 * drops a result into the room. is_active marks the pot as busy from taking an object until
 * shortly after the return. Handles tell whether the object taken is still alive, which separates
 * a new instance from the old one coming back.
 */
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/Cauldron.hpp"
#include "game/actors/objects/Ingredients.hpp"
#include "game/actors/objects/Waterling.hpp"
#include "tests/game/objects_pickups/pickups_fixture.hpp"

using engine::Vector2;
using game::Cauldron;
using game::GRABBABLE;

namespace {

class CauldronTest : public PickupsFixture {
protected:
    // A carried object of the given kind, type and state, named as its scene would be.
    TestThrowable* object(const std::string& kind, GRABBABLE::Type type, GRABBABLE::State state, Vector2 at,
                          engine::Node* carrier = nullptr) {
        TestThrowable* t = add_throwable(at, false);
        // The objects made here are all TestThrowable, so the filename is what tells the pot a
        // SheepObject from a DungBall.
        t->set_filename("actors/objects/" + kind);
        t->type = type;
        t->state = state;
        if (carrier) t->_grabbed_by = carrier;
        return t;
    }
    Cauldron* cauldron(Vector2 at = {200, 200}) { return place_as<Cauldron>("actors/objects/Cauldron", at); }
    template <class T>
    int count_in_room() {
        int n = 0;
        for (const auto& c : room()->get_children()) n += dynamic_cast<T*>(c.get()) != nullptr;
        return n;
    }
};

}  // namespace

TEST_F(CauldronTest, TakesOnlyLyingSlidingOrThrownObjectsThatCanComeBack) {
    Cauldron* pot = cauldron();
    ASSERT_NE(pot, nullptr);
    engine::Node2D hand;
    struct Case {
        const char* what;
        const char* kind;
        GRABBABLE::Type type;
        GRABBABLE::State state;
        bool carried;
        bool taken;
    };
    // The thrown stone and the one aimed in the hand are both REGULAR and USE and differ in the
    // carrier alone, so the state by itself cannot decide. The honey droplet matches the sliding
    // stone in type and state and is refused by its kind.
    const Case cases[] = {
        {"lying stone", "StonesSoul", GRABBABLE::REGULAR, GRABBABLE::IDLE, false, true},
        {"sliding stone", "StonesSoul", GRABBABLE::REGULAR, GRABBABLE::DROP, false, true},
        {"thrown stone", "StonesSoul", GRABBABLE::REGULAR, GRABBABLE::USE, false, true},
        {"stone aimed in the hand", "StonesSoul", GRABBABLE::REGULAR, GRABBABLE::USE, true, false},
        {"stone held", "StonesSoul", GRABBABLE::REGULAR, GRABBABLE::GRAB, true, false},
        {"eyeball", "EyeballObject", GRABBABLE::EYEBALL, GRABBABLE::DROP, false, false},
        {"honey droplet", "HoneyDroplet", GRABBABLE::REGULAR, GRABBABLE::DROP, false, false},
        {"bought ability sliding in", "Ability", GRABBABLE::ABILITY, GRABBABLE::DROP, false, false},
        {"recipe card", "Recipes", GRABBABLE::RECIPE, GRABBABLE::DROP, false, false},
        {"letter", "Letter", GRABBABLE::LETTER, GRABBABLE::IDLE, false, false},
        {"gift", "Gift", GRABBABLE::GIFT, GRABBABLE::DROP, false, false},
    };
    for (const Case& c : cases) {
        TestThrowable* t = object(c.kind, c.type, c.state, {0, 0}, c.carried ? &hand : nullptr);
        EXPECT_EQ(pot->takes(t), c.taken) << c.what;
        t->free();
    }
    pot->is_active = true;
    // Same kind and state as the sliding stone accepted above, so this refusal comes from
    // is_active.
    TestThrowable* t = object("StonesSoul", GRABBABLE::REGULAR, GRABBABLE::DROP, {0, 0});
    EXPECT_FALSE(pot->takes(t)) << "busy";
}

TEST_F(CauldronTest, CooksInItsTimesAndThrowsTheSameKindBackWhenItHasNoOtherForm) {
    Cauldron* pot = cauldron();
    ASSERT_NE(pot, nullptr);
    step_frames(2);
    auto* branch = place_as<GRABBABLE>("actors/objects/InfiniteBranch", {260, 200});
    ASSERT_NE(branch, nullptr);
    step_frames(2);
    // The handle turns null once the branch is freed, which lets the waits below tell leaving the
    // tree from being destroyed.
    engine::Handle<GRABBABLE> taken(branch);
    branch->set_global_position({200, 200});
    int frames = 0;
    auto until = [&](const std::function<bool()>& done) {
        // frames is shared by the waits, so 600 frames, or 10 s, is the budget for the whole
        // sequence and until returns the seconds since the first wait began. Subtracting two
        // results gives the length of a phase.
        while (!done() && frames < 600) {
            step_frames(1);
            ++frames;
        }
        return frames / 60.0;
    };
    const double entered = until([&] { return pot->is_active; });
    const double out_of_tree = until([&] { return !taken.get() || !taken.get()->is_inside_tree(); });
    // 0.07 + 0.8 is 0.87 s, so the branch has to leave the tree between 0.77 and 0.97 s after the
    // pot became busy.
    EXPECT_NEAR(out_of_tree - entered, 0.07 + 0.8, 0.1);
    const double back = until([&] { return !taken.get(); });
    EXPECT_NEAR(back - out_of_tree, 2.4, 0.1);
    GRABBABLE* returned = nullptr;
    // The search by name cannot hit the old branch, which was freed in the wait before. The
    // condition sets returned as a side effect, and the wait goes on until that branch reaches
    // DROP.
    until([&] {
        for (const auto& c : room()->get_children())
            if (auto* g = dynamic_cast<GRABBABLE*>(c.get()); g && g->get_object_name() == "InfiniteBranch") returned = g;
        return returned && returned->state == GRABBABLE::DROP;
    });
    ASSERT_NE(returned, nullptr);
    EXPECT_NEAR(frames / 60.0 - back, 0.2 + 0.2, 0.1);
    EXPECT_TRUE(pot->is_active);
    step_frames(2);
    EXPECT_FALSE(pot->is_active);
}

TEST_F(CauldronTest, AnItemPropComesBackAsAWaterlingThatBurstsIntoThreeIngredients) {
    Cauldron* pot = cauldron();
    ASSERT_NE(pot, nullptr);
    step_frames(2);
    object("ItemProp", GRABBABLE::REGULAR, GRABBABLE::DROP, {200, 200});
    // 300 frames are 5 s. The phases timed in the test before add up to 0.87 + 2.4 + 0.4 = 3.67 s,
    // which leaves over a second for the Waterling to burst.
    step_frames(60 * 5);
    EXPECT_FALSE(pot->is_active);
    EXPECT_EQ(count_in_room<game::Waterling>(), 0);
    EXPECT_EQ(count_in_room<game::Ingredients>(), 3);
}

TEST_F(CauldronTest, AnObjectWithoutAReturnSceneComesBackItself) {
    Cauldron* pot = cauldron();
    ASSERT_NE(pot, nullptr);
    step_frames(2);
    // A kind with no scene of its own to make anew: the object itself comes back.
    TestThrowable* eye = object("Oddment", GRABBABLE::REGULAR, GRABBABLE::DROP, {200, 200});
    // Watches the very object thrown in: a fresh instance in its place would leave this handle
    // null.
    engine::Handle<GRABBABLE> handle(eye);
    step_frames(60 * 5);
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_TRUE(handle.get()->is_inside_tree());
    EXPECT_FALSE(pot->is_active);
}

TEST_F(CauldronTest, EachKindComesBackAsItsTableSaysWithItsText) {
    Cauldron* pot = cauldron();
    ASSERT_NE(pot, nullptr);
    struct Case {
        const char* taken;
        const char* returned;
        const char* text;  // empty for none
    };
    const Case cases[] = {
        {"SpiritFruit_SadPeanut", "SpiritFruit_HappyPeanut", "CAULDRON_SADPEANUT"},
        {"StonesSoul", "FlockOfLaughter", ""},
        {"FlockOfLaughter", "StonesSoul", "CAULDRON_FLOCK"},
        {"TitansEye", "WhiteDwarf", ""},
        {"WitheredRose", "WitheredWhiteRose", "CAULDRON_ROSE"},
        {"WitheredWhiteRose", "WitheredRose", "CAULDRON_ROSE"},
        {"Waterling", "HoneyDroplet", ""},
        {"DeadWisp", "LiquidFear", ""},
        {"DungBall", "SheepObject", "CAULDRON_DUNGBALL"},
        {"SheepObject", "Antler", ""},
        {"ItemProp", "Waterling", "CAULDRON_PROP"},
        {"LoveFilledJar", "LoveFilledJar", "CAULDRON_JAR"},
        {"Pentagram", "Pentagram", "CAULDRON_PENTAGRAM"},
        {"InfiniteBranch", "InfiniteBranch", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        TestThrowable* t = object(c.taken, GRABBABLE::REGULAR, GRABBABLE::DROP, {0, 0});
        // Each comes back as a new instance of a real object scene.
        std::unique_ptr<GRABBABLE> made = pot->get_return_object(t);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->get_object_name(), c.returned);
        // The text is looked up by the kind taken, not the kind returned: a SheepObject gives
        // none, although a DungBall that turns into one does.
        EXPECT_EQ(Cauldron::text_for(c.taken), c.text);
        t->free();
    }
}


TEST_F(CauldronTest, AJarThrownInComesBackAsANewJarWithItsText) {
    Cauldron* pot = cauldron();
    ASSERT_NE(pot, nullptr);
    step_frames(2);
    engine::Handle<GRABBABLE> jar(place_as<GRABBABLE>("actors/objects/LoveFilledJar", {260, 200}));
    ASSERT_NE(jar.get(), nullptr);
    step_frames(2);
    jar.get()->set_global_position({200, 200});
    step_frames(60 * 4);
    // The old jar is gone, so the single jar counted below is a new instance.
    EXPECT_EQ(jar.get(), nullptr);
    int jars = 0;
    for (const auto& c : room()->get_children())
        if (auto* g = dynamic_cast<GRABBABLE*>(c.get()); g && g->get_object_name() == "LoveFilledJar") ++jars;
    EXPECT_EQ(jars, 1);
    auto* label = pot->get_node_as<engine::RichTextLabel>("SpechBubble/RichTextLabel");
    ASSERT_NE(label, nullptr);
    // The expected text goes through the same translation lookup, so the check does not depend on
    // the wording. The label keeps its text after the pot has finished.
    EXPECT_EQ(label->get_bbcode(), "[center]" + engine::TranslationServer::tr("CAULDRON_JAR") + "[/center]");
    EXPECT_FALSE(pot->is_active);
}
