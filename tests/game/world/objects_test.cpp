/*
 * Exercises grabbable objects and characters without starting the world: they are attached to the
 * tree root or, for names and icons, used outside the tree. State changes come from direct calls
 * and are read back from public fields; frames are stepped only for the slide, which needs time to
 * happen.
 */
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/npcs/NPC.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "tests/game/world/world_fixture.hpp"

namespace {

using engine::Vector2;
using game::GRABBABLE;
using game::NPC;

using ObjectTest = WorldFixture;

TEST_F(ObjectTest, ACarriedObjectIsGrabbedDroppedAndSlides) {
    auto* object = tree().get_root()->add_child(std::make_unique<GRABBABLE>());
    EXPECT_TRUE(object->is_in_group("grabbables"));
    auto* carrier = tree().get_root()->add_new<engine::Node>("Carrier");
    object->get_grabbed(carrier);
    EXPECT_EQ(object->state, GRABBABLE::GRAB);
    EXPECT_FALSE(object->can_get_grabbed);
    EXPECT_EQ(object->_grabbed_by.get(), carrier);
    object->get_dropped({3, 4});
    EXPECT_EQ(object->state, GRABBABLE::DROP);
    EXPECT_EQ(object->_grabbed_by.get(), nullptr);
    // Sixty frames make one second. No position was set, so the distance from the origin is the
    // whole slide.
    step_frames(60);
    EXPECT_NEAR(object->get_position().distance_to({0, 0}), 200.0, 1.0)
        << "40 px/s per unit length of (3, 4): 200 px in a second";
    // The heading stays that of (3, 4), and 3 / 4 is 0.75.
    EXPECT_NEAR(object->get_position().x / object->get_position().y, 0.75, 1e-6);
    // Unlike get_dropped(), where the vector's length sets the speed, set_direction() normalises:
    // (0, -5) becomes (0, -1).
    object->set_direction({0, -5});
    EXPECT_EQ(object->direction, Vector2(0, -1));
    EXPECT_TRUE(object->get_save_parameters().empty());
}

TEST_F(ObjectTest, DescriptionAndIconComeFromTheSceneFile) {
    auto object = std::make_unique<GRABBABLE>();
    // The object's name is the last part of the path; its upper-case form is the translation key,
    // with _DESC added for the second text.
    object->set_filename("actors/objects/StonesSoul");
    EXPECT_EQ(object->get_object_name(), "StonesSoul");
    EXPECT_EQ(object->get_description(),
              engine::TranslationServer::tr("STONESSOUL") + "\n\n" + engine::TranslationServer::tr("STONESSOUL_DESC"));
    EXPECT_EQ(object->get_atlas_from_sprite(), nullptr) << "no sprite, no icon";
    auto sprite = std::make_unique<engine::Sprite>();
    sprite->set_name("Sprite");
    sprite->set_texture(engine::Texture::load("actors/effects/assets/GodRay.png"));
    object->add_child(std::move(sprite));
    auto icon = object->get_atlas_from_sprite();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->get_size(), Vector2(20, 20));
}

TEST_F(ObjectTest, ACharacterIsHurtUnlessSoftPaused) {
    auto* npc = tree().get_root()->add_child(std::make_unique<NPC>());
    EXPECT_TRUE(npc->is_in_group("npcs"));
    EXPECT_TRUE(npc->is_in_group("softpause"));
    npc->health = 5;
    // A soft-paused character ignores the hit entirely: neither health nor state changes.
    npc->set_softpause(true);
    npc->get_hurt(2, nullptr, {1, 0});
    EXPECT_EQ(npc->health, 5);
    EXPECT_EQ(npc->state, NPC::IDLE);
    npc->set_softpause(false);
    // The same damage now lands, 5 - 2 = 3, and the push direction is stored at unit length.
    npc->get_hurt(2, nullptr, {0, -3});
    EXPECT_EQ(npc->health, 3);
    EXPECT_EQ(npc->state, NPC::GETHURT);
    EXPECT_EQ(npc->direction, Vector2(0, -1));
    EXPECT_DOUBLE_EQ(npc->push_back_speed, 140.0) << "a push-back of 100 times 1 + 2 x 0.2";
    npc->die();
    EXPECT_EQ(npc->state, NPC::DEAD);
}

}  // namespace
