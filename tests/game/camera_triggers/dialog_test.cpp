#include <set>

#include "engine/gui/rich_text_label.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/DialogTrigger.hpp"
#include "game/actors/objects/InputHint.hpp"
#include "game/actors/objects/InteractionTrigger.hpp"
#include "game/actors/utils/InfoBubble.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"

using engine::Vector2;
using game::DialogTrigger;
using game::Effects;
using game::TRIGGER;

// The dialog control as the triggers see it: records each start, knows a set of ids and
// finishes when the test says so.
class TestSpeech : public engine::Node {
    VCLASS(TestSpeech, engine::Node)
public:
    // The dialog is driven through these names, so the signal and method strings have to match
    // what the triggers and waiting listeners use.
    static void bind(engine::ClassBuilder<TestSpeech>& b) {
        b.signal("dialog_finished");
        b.method("start_dialog", &TestSpeech::start_dialog);
        b.method("has_translation_id", &TestSpeech::has_translation_id);
        b.method("is_dialog_active", &TestSpeech::is_dialog_active);
    }
    // Nothing ends the dialog by itself: it stays active until finish() is called, which lets a
    // test inspect the state in between.
    void start_dialog(std::string id, engine::Node* speaker, Vector2 offset, std::string name) {
        started.push_back(id);
        last_speaker = speaker;
        (void)offset;
        (void)name;
        active = true;
    }
    bool has_translation_id(std::string id) const { return known.count(id) > 0; }
    bool is_dialog_active() const { return active; }
    void finish() {
        // Cleared before the signal goes out, because waiting coroutines resume inside the emit
        // and would otherwise still see an active dialog.
        active = false;
        emit_signal("dialog_finished");
    }
    std::vector<std::string> started;
    // The ids has_translation_id() answers yes to; filling this set decides how far a looping id
    // can step.
    std::set<std::string> known;
    engine::Node* last_speaker = nullptr;
    bool active = false;
};
VREGISTER(TestSpeech)

// A listener that waits for the end of the dialog it heard start.
class TestListener : public engine::Node {
    VCLASS(TestListener, engine::Node)
public:
    static void bind(engine::ClassBuilder<TestListener>&) {}
    // The coroutine is started from the activation signal, so listen() has to be called before the
    // trigger is used. The speech pointer is captured as is and must outlive the connection.
    void listen(TRIGGER* t, engine::Node* speech) {
        t->connect_fn(TRIGGER::TRIGGER_ACTIVATED, this,
                      [this, speech](const engine::Variant*, int) { start(after_dialog(speech)); });
    }
    engine::Task<void> after_dialog(engine::Node* speech) {
        co_await engine::wait_signal(speech, "dialog_finished");
        // Recorded before the next statement sets the pause, otherwise the flag would show the
        // listener's own change.
        softpause_when_resumed = Effects::get().softpause_active;
        Effects::get().set_softpause(true);
        resumed = true;
    }
    bool resumed = false;
    bool softpause_when_resumed = false;
};
VREGISTER(TestListener)

class DialogUI : public TestUI {
public:
    // Holds the speech node without owning it; the scene tree does.
    DialogUI(engine::SceneTree& tree, TestSpeech* s) : TestUI(tree), speech(s) {}
    engine::Node* Speech() const override { return speech; }
    TestSpeech* speech;
};

namespace {

// Puts the speech node and the UI in place for each test, but leaves the world unstarted, so tests
// of pure id stepping can skip that cost.
class DialogTest : public WorldFixture {
protected:
    DialogTest() {
        TestSpeech::static_class_info();
        TestListener::static_class_info();
        auto s = std::make_unique<TestSpeech>();
        s->set_name("Speech");
        speech = tree().get_root()->add_child(std::move(s));
        ui = std::make_unique<DialogUI>(tree(), speech);
        game::Singletons::add<game::UIInterface>(*ui);
    }
    // Starts the world and lets it settle before fetching the camera; cam is null until this has
    // run. The checks need a void function, and a failed one leaves this helper without ending the
    // calling test.
    void begin() {
        ASSERT_NE(start_world(), nullptr);
        ASSERT_TRUE(settle());
        step_frames(5);
        cam = world()->Cam();
    }
    // A speaker 40 px from her with a dialog trigger over her.
    DialogTrigger* speaker_with_trigger(const std::string& id) {
        auto who = std::make_unique<engine::Node2D>();
        who->set_name("Speaker");
        auto* w = game::WorldManager::get().get_foreground()->add_child(std::move(who));
        // Global placement is done once the node is in the tree, where its parent's transform is
        // known.
        w->set_global_position(player()->get_global_position() + Vector2(40, 0));
        auto node = engine::PackedScene::load("actors/objects/DialogTrigger")->instance();
        auto* t = static_cast<DialogTrigger*>(node.get());
        // The id is set before the trigger enters the tree, so the trigger never runs there with
        // the scene's own value.
        t->dialogid = id;
        t->mouth_offset = {0, -12};
        w->add_child(std::move(node));
        // As a child of the speaker the trigger would sit 40 px away, so it is moved back onto the
        // player. The speaker stays at a distance, which gives the camera somewhere to pan to.
        t->set_global_position(player()->get_global_position());
        t->connect_fn(TRIGGER::TRIGGER_ACTIVATED, t, [this](const engine::Variant*, int) { ++activations; });
        return t;
    }
    // Hands a release of "interact" straight to the trigger, bypassing input dispatch, so the
    // outcome does not depend on which other triggers overlap the player.
    static void use(TRIGGER* t, engine::Node* who) {
        t->self_unhandled_input(*engine::InputEventAction::make("interact", false), who);
    }
    // Both directions count: the trigger must sit on the interaction layer and also look for the
    // player. Losing either bit makes it unusable.
    bool usable(TRIGGER* t) const {
        return t->get_collision_layer_bit(TRIGGER::INTERACTION_BIT) && t->get_collision_mask_bit(TRIGGER::PLAYER_BIT);
    }

    TestSpeech* speech = nullptr;
    game::PLAYER_CAMERA* cam = nullptr;
    int activations = 0;
};

TEST_F(DialogTest, LoopingIdsStepWhileTheTableHasTheNextStep) {
    speech->known = {"FOREMAN_(0)", "FOREMAN_(1)", "FOREMAN_(2)", "LONE_(0)", "B_(0)", "B_(1)", "B_(2)", "B_(3)"};
    DialogTrigger t;
    t.dialogid = "FOREMAN_(0)";
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        // The id is noted before stepping, so the list holds what would be shown on each use:
        // steps 0, 1, 2, then 0 again because there is no step (3).
        shown.push_back(t.dialogid);
        t.advance_dialog_id();
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"FOREMAN_(0)", "FOREMAN_(1)", "FOREMAN_(2)", "FOREMAN_(0)", "FOREMAN_(1)"}));

    // A counter of -1 means no loop is running. With a counter of 2 the step tried is 3: "B_(3)"
    // is known, so id and counter both move to 3, while "FOREMAN_(3)" is not, so that loop
    // restarts at 0.
    struct Case {
        const char* id;
        int counter;
        const char* want_id;
        int want_counter;
    } cases[] = {
        {"LONE_(0)", -1, "LONE_(0)", -1},                     // no step (1): shown every time
        {"HELLO", -1, "HELLO", -1},                           // not a loop id
        {"X_(3)", -1, "X_(3)", -1},                           // a loop only starts at (0)
        {"B_(0)", 2, "B_(3)", 3},                             // the counter carries to a new loop id
        {"FOREMAN_(0)", 2, "FOREMAN_(0)", 0},                 // ... or falls back to (0)
        {"WISP_TRAVELER_HINT", 1, "WISP_TRAVELER_HINT", -1},  // a plain id ends the loop and stays
        {"", 1, "", -1},
    };
    for (const Case& c : cases) {
        t.dialogid = c.id;
        t.dialog_counter = c.counter;
        t.advance_dialog_id();
        EXPECT_EQ(t.dialogid, c.want_id) << c.id << " at " << c.counter;
        EXPECT_EQ(t.dialog_counter, c.want_counter) << c.id << " at " << c.counter;
    }
    // The last case left the counter at -1, so this repeats a plain id with no loop running.
    t.dialogid = "WISP_TRAVELER_HINT";
    t.advance_dialog_id();
    EXPECT_EQ(t.dialogid, "WISP_TRAVELER_HINT") << "twice";
}

TEST_F(DialogTest, UsingADialogTriggerRunsTheDialogBetweenPansAndIsUsableAgain) {
    begin();
    speech->known = {"FOREMAN_(0)", "FOREMAN_(1)"};
    DialogTrigger* t = speaker_with_trigger("FOREMAN_(0)");
    engine::Node* speaker = t->get_parent();
    step_frames(3);
    EXPECT_TRUE(usable(t));
    use(t, player());
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(usable(t)) << "off while it runs";
    EXPECT_TRUE(Effects::get().softpause_active);
    // Activation, switching off and the soft pause happen within the call to use(); the start of
    // the dialog needs frames for the camera to travel.
    EXPECT_TRUE(speech->started.empty()) << "the dialog waits for the pan";
    ASSERT_TRUE(step_until([&] { return !speech->started.empty(); }, 120));
    const Vector2 mouth = static_cast<engine::Node2D*>(speaker)->get_global_position() + Vector2(0, -12);
    // The target is the speaker's position plus the trigger's mouth offset of (0, -12), and the
    // camera has to be exactly there when the dialog starts.
    EXPECT_EQ(cam->get_position(), mouth);
    EXPECT_EQ(speech->started, std::vector<std::string>{"FOREMAN_(0)"});
    EXPECT_EQ(speech->last_speaker, speaker);
    EXPECT_EQ(t->dialogid, "FOREMAN_(1)") << "stepped as soon as the dialog took its id";

    step_frames(10);
    speech->finish();
    // No frame is stepped after finish(), so the trigger lifts the pause and becomes usable inside
    // the signal itself; only the camera's return takes time.
    EXPECT_FALSE(Effects::get().softpause_active);
    EXPECT_TRUE(usable(t));
    ASSERT_TRUE(step_until([&] { return cam->_is_following; }, 120)) << "the return pan hands the camera back";

    use(t, player());
    ASSERT_TRUE(step_until([&] { return speech->started.size() == 2; }, 120));
    EXPECT_EQ(speech->started.back(), "FOREMAN_(1)");
    speech->finish();
}

TEST_F(DialogTest, ACancelSuppressesExactlyOneDialogAndAnEmptyIdSwitchesItOff) {
    begin();
    speech->known = {"FOREMAN_(0)", "FOREMAN_(1)"};
    DialogTrigger* t = speaker_with_trigger("FOREMAN_(0)");
    step_frames(3);
    int uses = 0;
    t->connect_fn(TRIGGER::TRIGGER_ACTIVATED, t, [t, &uses](const engine::Variant*, int) {
        // Set from within the activation signal, which the trigger emits before it checks for a
        // cancel. The post-increment limits this to the first use, leaving the second to talk.
        if (uses++ == 0) t->cancel_dialog = true;
    });
    const Vector2 cam_at = cam->get_position();
    use(t, player());
    EXPECT_FALSE(Effects::get().softpause_active);
    EXPECT_TRUE(usable(t)) << "usable again at once";
    EXPECT_FALSE(t->cancel_dialog);
    // The id steps only when a dialog takes it, so a cancelled use does not skip a line.
    EXPECT_EQ(t->dialogid, "FOREMAN_(0)");
    step_frames(5);
    EXPECT_TRUE(speech->started.empty());
    EXPECT_EQ(cam->get_position(), cam_at);

    use(t, player());
    ASSERT_TRUE(step_until([&] { return speech->started.size() == 1; }, 120)) << "the next use talks";
    speech->finish();

    DialogTrigger* silent = speaker_with_trigger("");
    step_frames(3);
    // The earlier trigger's two uses were counted in the same variable, so it is reset before the
    // silent one is tried.
    activations = 0;
    use(silent, player());
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(usable(silent));
    // Long enough to expose a delayed switch back on, not just the state right after use.
    step_frames(90);
    EXPECT_FALSE(usable(silent)) << "stays off";
}

TEST_F(DialogTest, AListenerWaitingForTheDialogResumesBeforeTheTrigger) {
    begin();
    speech->known = {"FOREMAN_(0)"};
    DialogTrigger* t = speaker_with_trigger("FOREMAN_(0)");
    auto l = std::make_unique<TestListener>();
    TestListener* listener = tree().get_root()->add_child(std::move(l));
    // Connecting before the use lets the listener start waiting on the speech node during
    // activation, ahead of the trigger's own wait, and waits resume in that order.
    listener->listen(t, speech);
    step_frames(3);
    use(t, player());
    ASSERT_TRUE(step_until([&] { return !speech->started.empty(); }, 120));
    speech->finish();
    EXPECT_TRUE(listener->resumed);
    EXPECT_TRUE(listener->softpause_when_resumed) << "the trigger has not lifted the soft pause yet";
    // The sequence inside finish() is: the listener resumes and sets the pause, then the trigger
    // resumes and clears it. A listener that wants a lasting pause therefore cannot set it at this
    // point.
    EXPECT_FALSE(Effects::get().softpause_active) << "the trigger's lifting comes last and ends the listener's";
}

TEST_F(DialogTest, AnInteractionBubbleReopensASecondLaterOnlyWithHerInside) {
    begin();
    auto node = engine::PackedScene::load("actors/objects/InteractionTrigger")->instance();
    auto* t = static_cast<game::InteractionTrigger*>(node.get());
    game::WorldManager::get().get_foreground()->add_child(std::move(node));
    t->set_global_position(player()->get_global_position());
    int used = 0;
    t->connect_fn(TRIGGER::TRIGGER_ACTIVATED, t, [&](const engine::Variant*, int) { ++used; });
    step_frames(30);
    auto* anim = static_cast<engine::AnimationPlayer*>(t->Bubble()->get_node("AnimationPlayer"));
    EXPECT_EQ(anim->get_assigned_animation(), "grow") << "open while she is close";
    auto* panel = static_cast<engine::Control*>(t->Bubble()->get_node("Panel"));
    EXPECT_TRUE(panel->has_stylebox_override("panel")) << "each bubble has its own frame style";

    // Only releases use it.
    t->self_unhandled_input(*engine::InputEventAction::make("interact", true), player());
    EXPECT_EQ(used, 0);
    // A release of "ui_accept" works as well as one of "interact".
    t->self_unhandled_input(*engine::InputEventAction::make("ui_accept", false), player());
    EXPECT_EQ(used, 1);
    step_frames(30);
    EXPECT_EQ(anim->get_assigned_animation(), "idle") << "closed after use";
    // Together with the 30 frames above this makes 70 since the use, enough to pass the one-second
    // delay; at 30 the bubble was still closed.
    step_frames(40);
    EXPECT_EQ(anim->get_assigned_animation(), "grow") << "open again after a second";

    use(t, player());
    step_frames(10);
    // She leaves 10 frames after the use, before the bubble is due to reopen. The 80 frames that
    // follow carry the test past that moment with nobody inside.
    player()->set_global_position(player()->get_global_position() + Vector2(0, 60));
    step_frames(80);
    EXPECT_NE(anim->get_assigned_animation(), "grow") << "not reopened with nobody inside";
    EXPECT_EQ(used, 2);
}

TEST_F(DialogTest, AnInputHintFitsItsFrameToItsTextAndGoesOnceTheAbilityIsOwned) {
    begin();
    struct Case {
        int64_t fontsize;
        double width;
    } cases[] = {{0, 120}, {1, 160}, {2, 160}};
    auto node = engine::PackedScene::load("actors/objects/InputHint")->instance();
    auto* hint = static_cast<game::InputHint*>(node.get());
    hint->dialoid = "G_START";
    game::WorldManager::get().get_foreground()->add_child(std::move(node));
    auto* label = static_cast<engine::RichTextLabel*>(hint->get_node("Label"));
    auto* frame = static_cast<engine::Control*>(hint->get_node("Frame"));
    for (const Case& c : cases) {
        // The setting changes while the hint is on screen, so the hint has to lay itself out again
        // within the next two frames.
        game::Config::get().set_setting("accessibility", "fontsize", c.fontsize);
        step_frames(2);
        EXPECT_DOUBLE_EQ(label->get_size().x, c.width) << c.fontsize;
        // The frame is the label plus a fixed margin: a 120 px wide label gets a 140 px wide
        // frame, and 24 px are added to its height.
        EXPECT_EQ(frame->get_size(), label->get_size() + Vector2(20, 24)) << c.fontsize;
    }

    engine::Dictionary abilities = game::Save::get().SAVEDATA.get("abilities", engine::Dictionary()).to_dictionary();
    abilities.set("BONEROOT", true);
    game::Save::get().SAVEDATA.set("abilities", abilities);
    auto again = engine::PackedScene::load("actors/objects/InputHint")->instance();
    // A handle is used because the node is expected to be freed; it then reads as null, where a
    // plain pointer would dangle.
    engine::Handle<engine::Node> gone = game::WorldManager::get().get_foreground()->add_child(std::move(again));
    step_frames(2);
    EXPECT_EQ(gone.get(), nullptr);
}

// The tutorial hints of the English table: every "[...]" in them names an input action, and the
// laid-out hint shows each as its prompt icon.
TEST_F(DialogTest, EveryInputHintTextNamesRealActionsAndShowsTheirIcons) {
    begin();
    ASSERT_EQ(engine::TranslationServer::load_csv("translations/text.csv"), engine::Error::OK);
    engine::TranslationServer::set_locale("en");
    std::vector<std::string> hints;
    for (const std::string& key : engine::TranslationServer::get_message_list("en"))
        if (key.rfind("HINT_", 0) == 0) hints.push_back(key);
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(hints.empty());
    auto node = engine::PackedScene::load("actors/objects/InputHint")->instance();
    auto* hint = static_cast<game::InputHint*>(node.get());
    game::WorldManager::get().get_foreground()->add_child(std::move(node));
    auto* label = static_cast<engine::RichTextLabel*>(hint->get_node("Label"));
    for (const std::string& key : hints) {
        SCOPED_TRACE(key);
        const std::string text = engine::TranslationServer::tr(key);
        std::vector<std::string> actions;
        for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
            const size_t close = text.find(']', open);
            ASSERT_NE(close, std::string::npos) << text;
            // For "[jump] now" the brackets are at 0 and 5, so the length is 5 - 0 - 1 = 4 and the
            // action is "jump". The search then resumes just after the opening bracket.
            actions.push_back(text.substr(open + 1, close - open - 1));
        }
        EXPECT_FALSE(actions.empty()) << "a hint shows at least one prompt: " << text;
        hint->dialoid = key;
        // One hint node serves all the texts, so layout() is called explicitly after the id
        // changes.
        hint->layout();
        step_frames(2);
        for (const std::string& a : actions) {
            EXPECT_TRUE(engine::InputMap::get().has_action(a)) << a;
            // If the bracketed name is still in the label's markup, it was not replaced by an
            // icon.
            EXPECT_EQ(label->get_bbcode().find("[" + a + "]"), std::string::npos) << label->get_bbcode();
        }
    }
    // The translation table is shared static state, so it is emptied to keep these texts from
    // reaching later tests.
    engine::TranslationServer::clear();
}

}  // namespace
