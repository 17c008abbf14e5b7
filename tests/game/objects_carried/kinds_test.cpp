/*
 * Checks the whole range of carried objects against one table of scene names. The first test
 * instances a scene without adding it to the tree and inspects its nodes, its animations and the
 * timing of its drop. The second sends an object's saved parameters through a new instance and
 * compares the two. Both walk the same list, so a new kind is covered by adding a row to it.
 */
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

namespace {

using game::GRABBABLE;

// The carried kinds and what their scenes must carry beyond the base nodes.
struct Kind {
    // Used both as the scene's name and as the expected class name, except for the fruits, whose
    // scenes share a class.
    const char* name;
    // Node paths from the object's root, so a nested child is written with a slash, as in
    // "ShieldAnchor/ShieldCollision".
    std::vector<const char*> children;
    // Only what comes on top of "rest", "idle", "grab" and "drop", which the test asks of all
    // kinds. An empty list means nothing further is required.
    std::vector<const char*> animations;
};

// Built on the first call and shared from then on, so the references that the loops take stay
// valid.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k = {
        {"StonesSoul", {"AimPointer", "Hitbox", "SpeedLines", "ChunkEmitter"}, {"fly", "smash"}},
        {"Antler", {"AimPointer", "Hitbox"}, {"fly", "smash"}},
        {"DeadWisp", {"AimPointer", "Hitbox"}, {"fly", "smash"}},
        {"FlockOfLaughter", {"AimPointer", "Hitbox", "Crack", "Sound"}, {"fly", "smash"}},
        {"InfiniteBranch", {"AimPointer", "Hitbox", "Trail", "LineDissolve"}, {"fly", "smash"}},
        {"TitansEye", {"AimPointer", "Hitbox"}, {"fly", "smash"}},
        {"SpiritFruit_Banana", {}, {"spawn", "smash"}},
        {"SpiritFruit_SadPeanut", {}, {"spawn", "smash"}},
        {"SpiritFruit_HappyPeanut", {}, {"spawn", "smash"}},
        {"SpiritFruit_Worm", {}, {"spawn", "smash"}},
        {"SpiritFruit_Carrot", {}, {"spawn", "smash"}},
        {"Ball", {"AimPointer", "SpeedLines"}, {"fly"}},
        {"DungBall", {"AimPointer"}, {"fly", "smash"}},
        {"HoneyDroplet", {"AimPointer", "SpeedLines"}, {"fly", "smash"}},
        {"WhiteDwarf", {"Hitbox"}, {"countdown", "smash"}},
        {"ItemProp",
         {"AimPointer", "Hitbox", "Hurtbox", "SpeedLines", "ChunkEmitter", "Crack", "AirDetector", "DropEmitter",
          "Collision"},
         {"fly", "smash"}},
        {"WitheredRose", {}, {"smash"}},
        {"WitheredWhiteRose", {"HealthEmitter/Blooderflies"}, {"smash"}},
        {"LiquidFear", {}, {"smash"}},
        {"UmbrellaFrog", {"ShieldAnchor/ShieldCollision"}, {"idle_use", "smash"}},
        {"BootWithAHat", {"Hat"}, {"smash"}},
        {"FadingLight", {"Light", "Pointer"}, {}},
        {"CopperBird", {}, {"fly", "smash"}},
        {"CopperEgg", {"ChunkEmitter"}, {}},
        {"Leash", {}, {}},
        {"BoneHeavy", {"Collision"}, {}},
        {"Toms", {"Collision"}, {}},
        {"PriestObject", {"Collision"}, {}},
        {"SheepObject", {"Collision"}, {}},
        {"LoveFilledJar", {}, {"smash"}},
        {"DungBeetleObject", {"DialogTrigger"}, {}},
    };
    return k;
}

using KindsTest = CarriedFixture;

TEST_F(KindsTest, EveryKindsSceneHasTheBaseNodesAndAHalfSecondDropEndingInIdle) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<GRABBABLE> object = make(k.name);
        ASSERT_NE(object, nullptr);
        // rfind with start position 0 can match only at the beginning, which makes it a prefix
        // test. "SpiritFruit_Worm" passes by its prefix, while "Toms" must be a class of that
        // name.
        EXPECT_TRUE(object->is_class(k.name) || std::string(k.name).rfind("SpiritFruit_", 0) == 0);
        EXPECT_TRUE(object->get_collision_layer_bit(10)) << "area triggers watch carried objects on bit 10";
        EXPECT_NE(object->get_node_as<engine::Sprite>("Sprite"), nullptr);
        EXPECT_NE(object->get_node_or_null("Outline"), nullptr);
        EXPECT_NE(object->get_node_as<engine::RayCast2D>("DropRay"), nullptr);
        for (const char* child : k.children) EXPECT_NE(object->get_node_or_null(child), nullptr) << child;
        auto* anim = object->get_node_as<engine::AnimationPlayer>("Anim");
        ASSERT_NE(anim, nullptr);
        for (const char* a : {"rest", "idle", "grab", "drop"}) EXPECT_TRUE(anim->has_animation(a)) << a;
        for (const char* a : k.animations) EXPECT_TRUE(anim->has_animation(a)) << a;
        auto drop = anim->get_animation("drop");
        ASSERT_NE(drop, nullptr);
        // The other tests wait a fixed number of frames for a drop to end, so a longer animation
        // here would upset their timing too.
        EXPECT_DOUBLE_EQ(drop->length, 0.5);
        // Looks through all keys of all tracks for a call to "idle" exactly at the animation's
        // end. A key at 0.4 of 0.5 seconds would not count, because the object would come to rest
        // while the drop still plays.
        bool ends_idle = false;
        for (const auto& track : drop->tracks)
            for (const auto& key : track.keys) ends_idle |= key.method == "idle" && key.time == drop->length;
        EXPECT_TRUE(ends_idle);
        // The blank line separates the name from the text below it, so both parts must be present.
        EXPECT_NE(object->get_description().find("\n\n"), std::string::npos);
        EXPECT_NE(object->get_atlas_from_sprite(), nullptr) << "an icon outside the tree";
    }
}

TEST_F(KindsTest, EveryKindComesBackFromTheBackpackAsItWent) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        // The same spot serves all kinds, since both copies are freed before the next one is
        // placed.
        GRABBABLE* original = place(k.name, {-4000, 3000});
        ASSERT_NE(original, nullptr);
        // Taken from an object that is already in the tree, after ready has settled its values.
        const engine::Array saved = original->get_save_parameters();
        std::unique_ptr<GRABBABLE> restored = make(k.name);
        // Applied before the new copy enters the tree, as a reload does. What ready derives
        // afterwards must agree with the list, or the comparison below fails.
        restored->set_save_parameters(saved);
        restored->set_save_parameters({});  // an empty list keeps what it has
        // Added under the root and not the foreground. Fruits and jars allow one copy at a time,
        // and a second one in the foreground would give way to the original.
        GRABBABLE* back = tree().get_root()->add_child(std::move(restored));
        // No carrier is passed: the state must become GRAB even when nobody is named as the
        // holder.
        back->get_grabbed();
        EXPECT_EQ(back->get_save_parameters(), saved);
        EXPECT_EQ(back->type, original->type);
        EXPECT_EQ(back->state, GRABBABLE::GRAB);
        back->free();
        original->free();
    }
}

}  // namespace
