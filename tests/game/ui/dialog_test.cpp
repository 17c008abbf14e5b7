/*
 * Runs dialogs through the speech control of a booted UI and reads the outcome from its fields,
 * its child bubbles and its finished signal. The setup writes its translations before the boot,
 * then opens a scene and counts each finish. Accept moves a dialog on by one line, and the accept
 * after the last line ends it. A bubble that is closing stays a child for a while, so tests step
 * frames or half a second before they expect it gone.
 */
#include <optional>
#include <set>

#include "engine/gui/label.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/render/polygon2d.hpp"
#include "game/global/UI/SpeechBubble.hpp"
#include "game/global/UI/SpeechControl.hpp"
#include "tests/game/ui/stand_ins.hpp"
#include "tests/game/ui/ui_fixture.hpp"

using engine::Vector2;
using game::SPEECH_BUBBLE;
using game::SpeechControl;

namespace {

class Dialog : public UIFixture {
protected:
    void SetUp() override {
        StandInSkip::static_class_info();
        Talker::static_class_info();
        write_data("actors/utils/SkipIndicator.json", SKIP_STAND_IN);
        // The quoted TEST_THREE cell holds line breaks: a first line, an empty one and a second
        // line. With the empty one dropped the key gives two dialog lines, while TEST_ONE gives
        // one.
        write_data("translations/uitest.csv",
                   "key,en\nTEST_THREE,\"First line\n\nSecond line\"\nTEST_ONE,Only line\nCONDUCTOR,The Conductor\n");
        boot();
        scene = set_scene("Room");
        speech = dynamic_cast<SpeechControl*>(ui->Speech());
        ASSERT_NE(speech, nullptr);
        speech->connect_fn(SpeechControl::DIALOG_FINISHED, nullptr,
                           [this](const engine::Variant*, int) { ++finished; });
        step();
    }
    // The list is built afresh on each call because bubbles come and go. Its pointers are good
    // only until a later step frees a closed bubble.
    std::vector<SPEECH_BUBBLE*> bubbles() {
        std::vector<SPEECH_BUBBLE*> out;
        for (int i = 0; i < speech->get_child_count(); ++i)
            if (auto* b = dynamic_cast<SPEECH_BUBBLE*>(speech->get_child(i))) out.push_back(b);
        return out;
    }
    // Leaves out bubbles that are still fading from the tree, so a dialog between two lines counts
    // one open bubble and not two.
    std::vector<SPEECH_BUBBLE*> open_bubbles() {
        std::vector<SPEECH_BUBBLE*> out;
        for (SPEECH_BUBBLE* b : bubbles())
            if (!b->is_closing()) out.push_back(b);
        return out;
    }
    engine::Node* scene = nullptr;
    SpeechControl* speech = nullptr;
    int finished = 0;
};

TEST_F(Dialog, LinesStepOnAcceptAndTheEndComesOnce) {
    auto* talker = scene->add_new<Talker>("Talker");
    talker->set_position({100, 120});
    speech->start_dialog("TEST_THREE", talker, {0, -10}, "CONDUCTOR");
    EXPECT_TRUE(speech->is_dialog_active);
    EXPECT_EQ(speech->text_array.size(), 2u) << "the empty line is dropped";
    // The talker's position plus the offset: (100, 120) + (0, -10) = (100, 110).
    EXPECT_EQ(speech->speaker_position, Vector2(100, 110));
    EXPECT_EQ(talker->talks, 1);
    EXPECT_EQ(ui_node<engine::Label>("SpeechControl/SpeakerName")->get_text(), "The Conductor");
    step(3);
    ASSERT_EQ(open_bubbles().size(), 1u);
    EXPECT_NE(open_bubbles()[0]->get_node_as<engine::RichTextLabel>("Text")->get_bbcode().find("First line"),
              std::string::npos);

    driver->tap_action("ui_accept");
    EXPECT_EQ(speech->current_text_line, 1);
    // The talker is asked once per line: once at the start and once more for the second line.
    EXPECT_EQ(talker->talks, 2);
    step(3);
    ASSERT_EQ(open_bubbles().size(), 1u);
    EXPECT_EQ(finished, 0);
    driver->tap_action("ui_accept");
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(speech->is_dialog_active);
    step_seconds(0.5);
    EXPECT_TRUE(bubbles().empty()) << "closed bubbles are freed";
    driver->tap_action("ui_accept");
    EXPECT_EQ(finished, 1);
    speech->_end_dialog();
    EXPECT_EQ(finished, 1) << "ending with no dialog does nothing";
}

TEST_F(Dialog, EmptyUntranslatedAndRestartedDialogs) {
    speech->start_dialog("");
    EXPECT_FALSE(speech->is_dialog_active);
    step(3);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_EQ(finished, 0);

    // Read after the empty start, so the counts below hold whether or not that call changed the
    // serial.
    const uint64_t serial = speech->dialog_serial;
    speech->start_dialog("NO_SUCH_KEY");
    EXPECT_EQ(speech->dialog_serial, serial + 1);
    ASSERT_EQ(speech->text_array.size(), 1u);
    // A key with no translation is shown as its own text and still makes a one-line dialog.
    EXPECT_EQ(speech->text_array[0], "NO_SUCH_KEY");
    // The dialog for the unknown key is still on, so the next start replaces it and logs a line.
    // The replaced dialog sends no finish of its own, which is why the count is 1 and not 2 after
    // the accept.
    engine::log::Capture log;
    speech->start_dialog("TEST_ONE");
    EXPECT_TRUE(log.contains("starts while a dialog is on")) << log.text();
    EXPECT_EQ(speech->dialog_serial, serial + 2);
    driver->tap_action("ui_accept");
    EXPECT_EQ(finished, 1);

    EXPECT_TRUE(speech->has_translation_id("TEST_ONE"));
    // This key is not in the table the setup writes, so it has to come from other loaded
    // translations.
    EXPECT_TRUE(speech->has_translation_id("G_START"));
    EXPECT_FALSE(speech->has_translation_id("NO_SUCH_KEY"));
}

TEST_F(Dialog, LeftoverBubblesCloseWhenThePauseLiftsWithNoDialog) {
    // A bubble of its own (as the settings screen shows its warnings), under the pause.
    tree().set_pause(true);
    auto made = engine::PackedScene::load(SpeechControl::BUBBLE_SCENE)->instance_as<SPEECH_BUBBLE>();
    SPEECH_BUBBLE* bubble = speech->add_child(std::move(made));
    bubble->start(bubble->set_text("A warning", {100, 100}));
    step(3);
    ASSERT_EQ(open_bubbles().size(), 1u);
    tree().set_pause(false);
    // No frame is stepped in between, so the bubbles must start to close within the call that
    // lifts the pause. They leave the tree only later.
    EXPECT_TRUE(open_bubbles().empty());
    step_seconds(0.5);
    EXPECT_TRUE(bubbles().empty());
}

TEST_F(Dialog, ASpeakerFreedMidDialogIsNoLongerAsked) {
    auto* talker = scene->add_new<Talker>("Talker");
    speech->start_dialog("TEST_THREE", talker);
    // The free is deferred, so two steps are run to carry it out. The accept that follows shows
    // the second line, for which a living talker would be asked again.
    talker->queue_free();
    step(2);
    driver->tap_action("ui_accept");
    driver->tap_action("ui_accept");
    EXPECT_EQ(finished, 1);
}

TEST_F(Dialog, HoldingCancelSkipsInAboutOneSecond) {
    speech->start_dialog("TEST_THREE");
    driver->action_key("ui_cancel", true);
    int frames = 0;
    // The limit of 180 frames is three seconds, so a skip that never completes fails the test and
    // does not hang it.
    while (speech->is_dialog_active && frames < 180) {
        step();
        ++frames;
    }
    driver->action_key("ui_cancel", false);
    step();
    EXPECT_FALSE(speech->is_dialog_active);
    // The tolerance lets through 57 to 62 frames, that is 0.95 to about 1.03 seconds.
    EXPECT_NEAR(frames / 60.0, 0.99, 0.05);
    EXPECT_EQ(finished, 1);
}

TEST_F(Dialog, VoicesAndAMissingSample) {
    EXPECT_EQ(SpeechControl::voice_samples().size(), 30u);
    std::set<std::string> files;
    for (const auto& [key, sample] : SpeechControl::voice_samples()) {
        files.insert(sample);
        EXPECT_TRUE(engine::ResourceLoader::exists(sample)) << sample;
    }
    // The set keeps each file once: 30 keys with 27 files means that three entries reuse a sample.
    EXPECT_EQ(files.size(), 27u);
    EXPECT_EQ(SpeechControl::voice_sample("GHOST"), "");
    EXPECT_EQ(SpeechControl::voice_sample("PRINTER"), "sounds/Gibberish_Drelchemy.wav");

    // A damaged sample: no voice, one log line, and the dialog still ends.
    write_data("sounds/Gibberish_Snail.wav", "not a wave file");
    // Without this a copy of the sample loaded earlier could be used in place of the damaged file
    // just written.
    engine::ResourceLoader::clear_cache();
    engine::log::Capture log;
    speech->start_dialog("TEST_ONE", nullptr, {}, "SNAIL");
    EXPECT_TRUE(log.contains("Gibberish_Snail.wav")) << log.text();
    driver->tap_action("ui_accept");
    EXPECT_EQ(finished, 1);
}

TEST_F(Dialog, BubbleLayout) {
    // One case for the layout: the speaking point, the text length, the font and the player's x,
    // if there is one, then the expected side, width and corner. An empty player_x means no
    // player, and in the middle third the bubble then goes right.
    struct Row {
        const char* what;
        double S_x, S_y;
        int L, fontsize;
        std::optional<double> player_x;
        bool left;
        double width, x, y;
    } rows[] = {
        {"left third: right", 10, 100, 20, 0, {}, false, 90, 40, 55},
        {"right third: left, at most 140", 374, 100, 200, 0, {}, true, 140, 204, 55},
        {"font 1 right reaches 200", 10, 100, 200, 1, {}, false, 200, 40, 55},
        {"font 1 left stays 140", 374, 100, 200, 1, {}, true, 140, 204, 55},
        {"middle, player right: left", 192, 100, 10, 0, 300.0, true, 80, 82, 55},
        {"middle, player left: right", 192, 100, 10, 0, 100.0, false, 80, 222, 55},
        {"middle, no player: right", 192, 100, 10, 0, {}, false, 80, 222, 55},
        {"clamped to y 35 and x 15", 140, 40, 200, 0, 300.0, true, 140, 15, 35},
        {"no speaker, offset (300, 0)", 350, 50, 20, 0, {}, true, 90, 230, 35},
    };
    for (const Row& r : rows) {
        // The view is 384 wide, and 30 and -45 are the distances from the speaking point. To the
        // right, x = 10 + 30 = 40 and y = 100 - 45 = 55. To the left the width comes off as well:
        // 374 - 30 - 140 = 204. In the clamped row 140 - 30 - 140 = -30 becomes 15, and 40 - 45 =
        // -5 becomes 35.
        const auto l = SPEECH_BUBBLE::compute_layout(384, r.L, {r.S_x, r.S_y}, r.fontsize, r.player_x, 30, -45);
        EXPECT_EQ(l.left, r.left) << r.what;
        EXPECT_DOUBLE_EQ(l.width, r.width) << r.what;
        EXPECT_DOUBLE_EQ(l.position.x, r.x) << r.what;
        EXPECT_DOUBLE_EQ(l.position.y, r.y) << r.what;
    }
}

TEST_F(Dialog, ABubbleFramesItsTextAndPointsAtTheMouth) {
    speech->start_dialog("TEST_ONE", nullptr, {300, 60});  // S = (350, 110): left side
    step(4);
    ASSERT_EQ(open_bubbles().size(), 1u);
    SPEECH_BUBBLE* b = open_bubbles()[0];
    auto* label = b->get_node_as<engine::RichTextLabel>("Text");
    auto* frame = b->get_node_as<engine::Control>("Text/NinePatchRect");
    EXPECT_EQ(frame->get_size(), label->get_size() + Vector2(20, 24));
    auto* arrow = b->get_node_as<engine::Polygon2D>("Text/Arrow");
    // Point 2 of the arrow's polygon is its tip, expected at (350 - 8, 110 - 20) = (342, 90).
    const Vector2 tip = label->get_global_position() + arrow->get_polygon()[2];
    EXPECT_EQ(tip, Vector2(350, 110) + Vector2(-8, -20));
    // A bubble on the left side must end before it reaches the speaker's x.
    EXPECT_LE(label->get_global_position().x + label->get_size().x, 350);
}

TEST_F(Dialog, TheReleaseEndingADialogDoesNotRestartItThroughATrigger) {
    // A trigger in the current scene: starts the dialog on an "ui_accept" release when armed,
    // disarms on start, re-arms on dialog_finished.
    struct Trigger : engine::Node {
        SpeechControl* speech = nullptr;
        bool armed = true;
        int starts = 0;
        void _unhandled_input(const engine::InputEvent& e) override {
            if (!armed || !e.is_action_released("ui_accept")) return;
            // Disarmed before the dialog starts, so that only a finished dialog can arm it again.
            armed = false;
            ++starts;
            speech->start_dialog("TEST_ONE");
        }
    };
    auto* trigger = scene->add_new<Trigger>("Trigger");
    trigger->speech = speech;
    speech->connect_fn(SpeechControl::DIALOG_FINISHED, trigger,
                       [trigger](const engine::Variant*, int) { trigger->armed = true; });
    driver->tap_action("ui_accept");
    EXPECT_EQ(trigger->starts, 1);
    EXPECT_TRUE(speech->is_dialog_active);
    // This release ends the dialog, and the finish arms the trigger at once. If the trigger saw
    // the release after that, it would start a second dialog and the count would be 2.
    driver->tap_action("ui_accept");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(trigger->starts, 1) << "the ending release reached the disarmed trigger first";
    EXPECT_FALSE(speech->is_dialog_active);
}

}  // namespace
