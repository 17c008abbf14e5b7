#include <set>

#include "engine/canvas/node2d.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/DialogTrigger.hpp"
#include "game/actors/objects/TeleportTrigger.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/Hitbox.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/player/player_fixture.hpp"
#include "tests/game/world/world_fixture.hpp"

using engine::Vector2;
using game::Effects;
using game::PLAYER;
using game::TRIGGER;

// The dialog control as the triggers see it: records each start, knows a set of ids and
// finishes when the test says so.
class ScenarioSpeech : public engine::Node {
    VCLASS(ScenarioSpeech, engine::Node)
public:
    // The names given here are what calls by name and signal connections use, so they have to
    // match what the triggers ask for.
    static void bind(engine::ClassBuilder<ScenarioSpeech>& b) {
        b.signal("dialog_finished");
        b.method("start_dialog", &ScenarioSpeech::start_dialog);
        b.method("has_translation_id", &ScenarioSpeech::has_translation_id);
        b.method("is_dialog_active", &ScenarioSpeech::is_dialog_active);
    }
    // Starting a dialog shows nothing and takes no time: the id is noted and active stays true
    // until the test calls finish(). The position and the last string are ignored.
    void start_dialog(std::string id, engine::Node* speaker, Vector2, std::string) {
        started.push_back(id);
        last_speaker = speaker;
        active = true;
    }
    // Answers from the set the test filled in. With "FOREMAN_(0)" and "FOREMAN_(1)" known,
    // "FOREMAN_(2)" is not, which lets a test see a numbered series start over.
    bool has_translation_id(std::string id) const { return known.count(id) > 0; }
    bool is_dialog_active() const { return active; }
    // The flag is cleared before the signal goes out, so a listener that asks is_dialog_active()
    // during the emission already gets false.
    void finish() {
        active = false;
        emit_signal("dialog_finished");
    }
    std::vector<std::string> started;
    std::set<std::string> known;
    // Borrowed from the caller and used for comparing; the node belongs to the tree.
    engine::Node* last_speaker = nullptr;
    bool active = false;
};
VREGISTER(ScenarioSpeech)

// An attacker whose armed hit box hurts whoever it reaches, pushing away from itself.
class TestAttacker : public engine::Node2D {
    VCLASS(TestAttacker, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<TestAttacker>& b) { b.method("hit", &TestAttacker::hit); }
    // The target has to be a Node2D, since the cast is unchecked. The push is the unit vector from
    // the attacker to the target: with the attacker 8 px to her left the difference is (8, 0) and
    // the push (1, 0). The hit is counted before get_hurt is called, so hits tells contacts, not
    // health lost.
    void hit(engine::Node* target, engine::Node*) {
        ++hits;
        const Vector2 away = static_cast<engine::Node2D*>(target)->get_global_position() - get_global_position();
        target->call("get_hurt", 1.0, static_cast<engine::Node*>(this), away.normalized());
    }
    int hits = 0;
};
VREGISTER(TestAttacker)

namespace {

// Her hurt box is on layer bit 5.
constexpr const char* ATTACKER = R"({"root": {"type": "TestAttacker", "name": "Attacker", "children": [
  {"type": "Hitbox", "name": "Hitbox", "props": {"collision_layer": 0, "collision_mask": 32}, "children": [
    {"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "CircleShape2D", "radius": 6}}}]}]}})";

class SpeechUI : public TestUI {
public:
    SpeechUI(engine::SceneTree& tree, engine::Node* s) : TestUI(tree), speech(s) {}
    engine::Node* Speech() const override { return speech; }
    engine::Node* speech;
};

// The world as the player meets it, with her own scene, the stand-in dialog control on the
// interface and her input delivered through the input map.
class VessaScenario : public WorldFixture {
protected:
    VessaScenario() {
        // The test types are touched before any scene is loaded, because the attacker scene names
        // its root type by the string "TestAttacker".
        ScenarioSpeech::static_class_info();
        TestAttacker::static_class_info();
        TestThrowable::static_class_info();
        use_her();
        write_data("tests/Attacker.json", ATTACKER);
        auto s = std::make_unique<ScenarioSpeech>();
        s->set_name("Speech");
        // The node hangs from the tree's root and not from the foreground, apart from the rooms.
        // add_child takes ownership and gives back the plain pointer that SpeechUI needs, so this
        // comes before the interface is made.
        speech = tree().get_root()->add_child(std::move(s));
        ui = std::make_unique<SpeechUI>(tree(), speech);
        game::Singletons::add<game::UIInterface>(*ui);
    }
    // Returns void because the ASSERT macros leave the function with a plain return.
    void begin() {
        ASSERT_NE(start_world(), nullptr);
        ASSERT_TRUE(settle());
        vessa = dynamic_cast<game::Vessa*>(player());
        ASSERT_NE(vessa, nullptr);
        // Three conditions have to hold together, as a key sent while her input is locked, while
        // she is paused or before she is idle would not test what the scenario means to test.
        ASSERT_TRUE(
            step_until([&] { return !vessa->inputlock && !vessa->softpause && vessa->state == PLAYER::IDLE; }, 600));
        cam = world()->Cam();
    }
    engine::Node* foreground() const { return game::WorldManager::get().get_foreground(); }
    // A speaker 40 px to her right with a dialog trigger over her.
    game::DialogTrigger* speaker_with_trigger(const std::string& id) {
        auto who = std::make_unique<engine::Node2D>();
        who->set_name("Speaker");
        auto* w = foreground()->add_child(std::move(who));
        // Global positions are set once the node is in the tree, where its parent's transform
        // counts.
        w->set_global_position(vessa->get_global_position() + Vector2(40, 0));
        auto node = engine::PackedScene::load("actors/objects/DialogTrigger")->instance();
        // The plain pointer is taken before the node is moved into the tree, and stays good
        // afterwards because only the ownership changes hands.
        auto* t = static_cast<game::DialogTrigger*>(node.get());
        t->dialogid = id;
        t->mouth_offset = {0, -12};
        w->add_child(std::move(node));
        // The trigger is a child of the speaker, so without this it would sit 40 px to her right.
        // Setting the global position brings it back over her while the speaker remains its
        // parent.
        t->set_global_position(vessa->get_global_position());
        t->connect_fn(TRIGGER::TRIGGER_ACTIVATED, t, [this](const engine::Variant*, int) { ++activations; });
        return t;
    }
    // Turns her to the right, puts the stone 12 px in front of her and 4 px up, and gives physics
    // two frames to notice it before the tap. It returns right after the key is released, so a
    // caller waits until the Grabber holds something.
    TestThrowable* grab_throwable() {
        vessa->_set_direction({1, 0});
        auto t = std::make_unique<TestThrowable>();
        auto shape = std::make_unique<engine::CollisionShape2D>();
        auto circle = std::make_shared<engine::CircleShape2D>();
        circle->set_radius(4);
        shape->set_shape(circle);
        t->add_child(std::move(shape));
        TestThrowable* stone = foreground()->add_child(std::move(t));
        stone->set_global_position(vessa->get_global_position() + Vector2(12, -4));
        step_frames(2);
        tap("interact");
        return stone;
    }
    // Both bits have to be set: losing either one counts as switched off.
    bool usable(TRIGGER* t) const {
        return t->get_collision_layer_bit(TRIGGER::INTERACTION_BIT) && t->get_collision_mask_bit(TRIGGER::PLAYER_BIT);
    }
    // Where the borders' animation stands: 0 closed, its length open.
    double borders() const {
        // The animation player may be a child of Borders or Borders itself, so both places are
        // tried. No player, or another assigned animation, reads as 0, the same as closed.
        auto* p = Effects::get().get_node_as<engine::AnimationPlayer>("Borders/AnimationPlayer");
        if (!p) p = Effects::get().get_node_as<engine::AnimationPlayer>("Borders");
        return p && p->get_assigned_animation() == "show_borders" ? p->get_current_animation_position() : 0;
    }

    ScenarioSpeech* speech = nullptr;
    game::Vessa* vessa = nullptr;
    game::PLAYER_CAMERA* cam = nullptr;
    int activations = 0;
};

// Two rounds on the same trigger show that a finished talk leaves it ready for the next one and
// that its id moves on.
TEST_F(VessaScenario, InteractBesideADialogTriggerTalksBetweenPansAndTheTriggerWorksAgain) {
    begin();
    speech->known = {"FOREMAN_(0)", "FOREMAN_(1)"};
    game::DialogTrigger* t = speaker_with_trigger("FOREMAN_(0)");
    auto* speaker = static_cast<engine::Node2D*>(t->get_parent());
    step_frames(3);
    ASSERT_EQ(vessa->Grabber()->get_closest_interaction_object(), t) << "she stands in the trigger";

    // The id a round shows and the id the trigger must hold once that dialog has started. The
    // second round goes back to (0), as no (2) is known.
    struct Round {
        const char* shown;
        const char* next;
    } rounds[] = {{"FOREMAN_(0)", "FOREMAN_(1)"}, {"FOREMAN_(1)", "FOREMAN_(0)"}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.shown);
        ASSERT_TRUE(usable(t));
        const int before = activations;
        key("interact", true);
        step_frames(1);
        EXPECT_EQ(activations, before) << "a press does nothing";
        // No frame is stepped between the release and the checks below, so the trigger has to
        // react while the event is being delivered.
        key("interact", false);
        EXPECT_EQ(activations, before + 1);
        EXPECT_TRUE(Effects::get().softpause_active);
        EXPECT_TRUE(vessa->softpause) << "she stands still through the talk";
        EXPECT_FALSE(usable(t)) << "off while it runs";
        EXPECT_FALSE(speech->active) << "the dialog waits for the pan";
        // Steps until the dialog starts, at most 120 frames. The camera is then compared exactly
        // with the speaker's position plus the mouth offset, which holds only if the pan has ended
        // by that time.
        ASSERT_TRUE(step_until([&] { return speech->active; }, 120)) << "the dialog follows the pan";
        EXPECT_EQ(cam->get_position(), speaker->get_global_position() + Vector2(0, -12)) << "at the mouth";
        EXPECT_GT(borders(), 0.0) << "the borders are shown";
        EXPECT_EQ(speech->started.back(), r.shown);
        EXPECT_EQ(speech->last_speaker, speaker);
        EXPECT_EQ(t->dialogid, r.next);

        step_frames(10);
        tap("interact");
        EXPECT_TRUE(speech->active) << "her input waits while the dialog runs";
        speech->finish();
        EXPECT_FALSE(Effects::get().softpause_active);
        // The waits follow the order of the ending: the camera follows her again, the borders
        // close, and she is released from her pause within 10 more frames.
        ASSERT_TRUE(step_until([&] { return cam->_is_following; }, 120)) << "the return pan hands the camera back";
        ASSERT_TRUE(step_until([&] { return borders() == 0.0; }, 120)) << "the borders close";
        ASSERT_TRUE(step_until([&] { return !vessa->softpause; }, 10));
        // A few frames for the trigger to be usable again before the next round asserts it.
        step_frames(3);
    }
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(speech->started, (std::vector<std::string>{"FOREMAN_(0)", "FOREMAN_(1)"}));
}

TEST_F(VessaScenario, WhileSheHoldsAThrowableTheDialogTriggerTakesTheInteract) {
    begin();
    TestThrowable* stone = grab_throwable();
    // Waits for the end of the grab, as the press below is meant to find her idle with the stone
    // already in hand.
    ASSERT_TRUE(step_until([&] { return vessa->state == PLAYER::IDLE && vessa->Grabber()->held(); }, 120));
    speech->known = {"FOREMAN_(0)"};
    game::DialogTrigger* t = speaker_with_trigger("FOREMAN_(0)");
    step_frames(3);
    key("interact", true);
    step_frames(2);
    // A throwable counts an aim on the press and a throw on the release, so zero for both proves
    // the stone never got the key.
    EXPECT_EQ(stone->aims, 0) << "no aim beside a trigger";
    EXPECT_EQ(vessa->state, PLAYER::IDLE);
    key("interact", false);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(stone->throws, 0);
    ASSERT_TRUE(step_until([&] { return speech->active; }, 120));
    speech->finish();
    ASSERT_TRUE(step_until([&] { return cam->_is_following && !vessa->softpause; }, 120));
    EXPECT_TRUE(vessa->Grabber()->held()) << "she still holds it";
    EXPECT_EQ(stone->drops, 0);
    EXPECT_TRUE(usable(t));
}

TEST_F(VessaScenario, AnAttackersHitBoxHurtsHerOncePerEntryAndKnocksHerBack) {
    begin();
    auto node = engine::PackedScene::load("tests/Attacker")->instance();
    auto* attacker = static_cast<TestAttacker*>(node.get());
    foreground()->add_child(std::move(node));
    const Vector2 home = vessa->get_global_position();
    // The hit box is switched on 200 px away, out of reach, so that the later move counts as an
    // entry and not as an overlap that was there from the start.
    attacker->set_global_position(home + Vector2(-200, 0));
    auto* box = static_cast<game::Hitbox*>(attacker->get_node("Hitbox"));
    box->enable(true);
    step_frames(3);
    const int health = vessa->health;

    attacker->set_global_position(home + Vector2(-8, 0));
    ASSERT_TRUE(step_until([&] { return attacker->hits > 0; }, 10));
    EXPECT_EQ(vessa->state, PLAYER::GETHURT);
    EXPECT_EQ(vessa->health, health - 1);
    // The attacker stays where it is for ten more frames; a box that hurt on each frame of contact
    // would raise the count here.
    step_frames(10);
    EXPECT_EQ(attacker->hits, 1) << "once per entry";
    EXPECT_GT(vessa->get_global_position().x, home.x) << "knocked away from the attacker";
    // The push is purely horizontal, so her height may change by no more than half a pixel.
    EXPECT_NEAR(vessa->get_global_position().y, home.y, 0.5);

    // Out and back in while her invincibility lasts: no damage.
    auto reenter = [&] {
        // Three frames far away let physics register the exit. The return is measured from where
        // she is now, since the knockback has moved her from home.
        attacker->set_global_position(home + Vector2(-200, 0));
        step_frames(3);
        attacker->set_global_position(vessa->get_global_position() + Vector2(-8, 0));
        step_frames(3);
    };
    ASSERT_TRUE(vessa->invincible);
    reenter();
    EXPECT_EQ(vessa->health, health - 1) << "invincible for a while after a hurt";

    // Once it ends, a new entry hurts her again.
    ASSERT_TRUE(step_until([&] { return !vessa->invincible && vessa->state != PLAYER::GETHURT; }, 300));
    // The count is taken afresh because the entry during her invincibility may have reached hit()
    // without costing health. Health stands at one below the start, so one more hurt makes it two
    // below.
    const int hits = attacker->hits;
    reenter();
    EXPECT_EQ(attacker->hits, hits + 1);
    EXPECT_EQ(vessa->health, health - 2);
    EXPECT_EQ(vessa->state, PLAYER::GETHURT);
}

TEST_F(VessaScenario, ATeleportTriggerCarriesHerIntoAnotherRoomInOneTransition) {
    begin();
    int transitions = 0;
    Effects::get().connect_fn(Effects::TRANSITION_IN_FINISHED, &Effects::get(),
                              [&](const engine::Variant*, int) { ++transitions; });
    auto node = engine::PackedScene::load("actors/objects/TeleportTrigger")->instance();
    auto* t = static_cast<game::TeleportTrigger*>(node.get());
    // Room and position are set before the trigger enters the tree, so it is complete by the time
    // she can touch it.
    t->room_name = "FRM_Silo";
    t->position_in_room = {100, 80};
    int finished = 0;
    t->connect_fn(game::TeleportTrigger::TELEPORT_FINISHED, t, [&](const engine::Variant*, int) { ++finished; });
    foreground()->add_child(std::move(node));
    // She walks into it through the input map.
    t->set_global_position(vessa->get_global_position() + Vector2(30, 0));
    key("ui_right", true);
    // Ends as soon as the transition begins, or has already finished, so the key can be released
    // and she does not go on walking in the new room.
    const bool entered = step_until([&] { return Effects::get().softpause_active || finished > 0; }, 300);
    key("ui_right", false);
    ASSERT_TRUE(entered) << "she never reached the trigger";
    ASSERT_TRUE(step_until([&] { return finished > 0; }, 1200));
    ASSERT_TRUE(settle());
    // Sixty more frames give a second transition or a repeated finish signal time to show up in
    // the counters, which must both be 1.
    step_frames(60);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(transitions, 1);
    // The trigger's position is relative to the room, so the room's place on the map is added: a
    // room at (320, 0) would give (420, 80).
    const Vector2 target = map()->get_room_position("FRM_Silo") + Vector2(100, 80);
    EXPECT_EQ(map()->get_room_name_from_position(vessa->get_global_position()), "FRM_Silo");
    EXPECT_LT((vessa->get_global_position() - target).length(), 1.0);
    EXPECT_EQ(world()->Cam()->get_limits(), world()->get_room_in_tree(std::string("FRM_Silo"))->limits);
    EXPECT_FALSE(Effects::get().softpause_active);
    EXPECT_FALSE(vessa->softpause);
    // The same object has to arrive, not a newly made player.
    EXPECT_EQ(game::WorldManager::get().get_player(), vessa);
}

}  // namespace
