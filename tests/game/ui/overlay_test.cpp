/*
 * Drives the text overlay and its feedback form inside the booted headless game and checks
 * visibility, scrolling, focus, hints and the events left for the scene beneath. The Overlay
 * fixture puts a recording node into the current scene and counts closings; Feedback builds on it
 * with a fixed clock, project settings and a local HTTP server that keeps the last request. Input
 * and frames come from the driver, so most effects are looked for after a step. The feedback
 * request runs on its own thread, so those tests also poll in wall time until it ends.
 */
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/scroll_bar.hpp"
#include "engine/gui/text_edit.hpp"
#include "engine/net/http_request.hpp"
#include "game/global/UI/FeedbackTracker.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "tests/engine/net/local_server.hpp"
#include "tests/game/ui/ui_fixture.hpp"
#if VESSA_TEST_TLS
#include "tests/support/self_signed.hpp"
#endif

using game::FeedbackTracker;
using game::TEXT_OVERLAY;

namespace {

// A node of the screen below that records what reaches it after the overlay.
struct Below : engine::Node {
    // Event texts in arrival order. It stays empty while the overlay or the GUI consumes the
    // input, so tests clear it just before the part they check.
    std::vector<std::string> seen;
    void _unhandled_input(const engine::InputEvent& e) override { seen.push_back(e.as_text()); }
};

class Overlay : public UIFixture {
protected:
    // The order matters: boot() creates the tree and the ui pointer that the following lines use,
    // and the last step lets the new scene run one frame before a test starts.
    void SetUp() override {
        boot();
        scene = set_scene("Room");
        below = scene->add_new<Below>("Below");
        overlay = dynamic_cast<TEXT_OVERLAY*>(ui->TextOverlay());
        ASSERT_NE(overlay, nullptr);
        // Counts CLOSED signals over the whole test, across several openings, so later checks
        // expect running totals.
        overlay->connect_fn(TEXT_OVERLAY::CLOSED, nullptr, [this](const engine::Variant*, int) { ++closed; });
        step();
    }
    // 400 numbered lines, enough to overflow the screen and to leave room for a scroll value of
    // 400, from which one of the stick cases starts.
    std::string long_text() {
        std::string t;
        for (int i = 0; i < 400; ++i) t += "Line " + std::to_string(i) + "\n";
        return t;
    }
    engine::Node* scene = nullptr;
    Below* below = nullptr;
    TEXT_OVERLAY* overlay = nullptr;
    int closed = 0;
};

TEST_F(Overlay, TypesSetTheLookAndTheFormReplacesTheText) {
    overlay->activate("A letter.");
    EXPECT_TRUE(overlay->is_visible());
    EXPECT_TRUE(overlay->get_node_as<engine::Control>("ColorRect")->is_visible());
    EXPECT_EQ(overlay->text_label()->get_color("default_color"), game::UI::TEXT_COLOR_DARK);
    // The form wraps the given text in two newlines on each side, so the comparison includes them.
    EXPECT_EQ(overlay->text_label()->get_bbcode(), "\n\nA letter.\n\n");
    overlay->activate("An item.", nullptr, TEXT_OVERLAY::ITEM);
    EXPECT_FALSE(overlay->get_node_as<engine::Control>("ColorRect")->is_visible());
    EXPECT_EQ(overlay->text_label()->get_color("default_color"), game::UI::TEXT_COLOR_BRIGHT);
    // No close comes between the three activations, so each type must undo what the one before it
    // showed.
    overlay->activate("", nullptr, TEXT_OVERLAY::FEEDBACK);
    EXPECT_FALSE(overlay->text_label()->is_visible());
    EXPECT_TRUE(overlay->get_node_as<engine::Control>("FeedbackTracker")->is_visible());
    EXPECT_EQ(closed, 0) << "a second activate replaces, it does not close";
    overlay->deactivate();
    EXPECT_FALSE(overlay->is_visible());
    EXPECT_FALSE(overlay->get_node_as<engine::Control>("FeedbackTracker")->is_visible());
    EXPECT_EQ(closed, 1);
    // The overlay is already closed here; this call must not emit CLOSED again.
    overlay->deactivate();
    EXPECT_EQ(closed, 1) << "closed once per close";
}

TEST_F(Overlay, ScrollsByKeysAndStickAndMarksMoreText) {
    overlay->activate("One line.");
    step(2);
    // Text that fits leaves nothing to scroll, so the marker for more text stays hidden.
    EXPECT_EQ(overlay->scroll()->get_value(), 0);
    EXPECT_FALSE(overlay->get_node_as<engine::Control>("EndMarker")->is_visible());

    overlay->activate(long_text());
    step(2);
    EXPECT_TRUE(overlay->get_node_as<engine::Control>("EndMarker")->is_visible());
    driver->action_key("ui_down", true);
    step_seconds(1.0);
    driver->action_key("ui_down", false);
    step();
    // One second at 200 units per second gives 200. The tolerance, 200 / 60 * 2 or about 6.7, is
    // two sixtieths of a second of travel, for frames gained or lost around press and release.
    EXPECT_NEAR(overlay->scroll()->get_value(), 200, 200.0 / 60 * 2);
    // The stick past the dead zone scrolls at the same fixed speed, whatever the deflection;
    // inside the dead zone it does nothing.
    struct Stick {
        // Deflection, scroll value set beforehand, and value expected a second later. The upward
        // case starts at 400 because it needs room to move back: 400 - 200 = 200.
        double axis, from, to;
    } sticks[] = {{0.3, 0, 200}, {1.0, 0, 200}, {-0.6, 400, 200}, {0.1, 0, 0}};
    for (const Stick& st : sticks) {
        overlay->scroll()->set_value(st.from);
        driver->pad_axis(engine::JoyAxis::LEFT_Y, st.axis);
        step_seconds(1.0);
        // The stick returns to rest before the value is read, so it neither scrolls on nor
        // disturbs the start value of the next case.
        driver->pad_axis(engine::JoyAxis::LEFT_Y, 0.0);
        step();
        EXPECT_NEAR(overlay->scroll()->get_value(), st.to, 200.0 / 60 * 2) << st.axis;
    }
    // A slow motion of the game does not slow the reading.
    overlay->scroll()->set_value(0);
    // Scrolling by scaled time would reach only about 50 in this second (200 * 0.25), far outside
    // the tolerance.
    eng->set_time_scale(0.25);
    driver->action_key("ui_down", true);
    step_seconds(1.0);
    driver->action_key("ui_down", false);
    step();
    eng->set_time_scale(1.0);
    EXPECT_NEAR(overlay->scroll()->get_value(), 200, 200.0 / 60 * 2);
    // At the end the marker goes.
    overlay->scroll()->set_value(overlay->scroll()->get_max());
    step();
    EXPECT_FALSE(overlay->get_node_as<engine::Control>("EndMarker")->is_visible());
}

TEST_F(Overlay, InputOrderWhileOpen) {
    // The control handed to activate() as the caller; it is expected to own the focus once the
    // overlay closes.
    auto* tesk = ui_node("StartMenu/Menu/Tesk");
    ui_node("StartMenu")->show();
    step();
    overlay->activate(long_text(), tesk);
    step(2);
    // Drops whatever the opening frames let through, so that only the input below counts.
    below->seen.clear();

    // Wheel and drag scroll (the overlay covers the screen, so the GUI keeps them from it).
    driver->wheel(true, {100, 100});
    step();
    const double after_wheel = overlay->scroll()->get_value();
    EXPECT_GT(after_wheel, 0);
    // Dragging upwards, by -5 in y, moves the text on, so the value must grow beyond what the
    // wheel reached.
    driver->drag(0, {100, 100}, {0, -5});
    step();
    EXPECT_GT(overlay->scroll()->get_value(), after_wheel);
    below->seen.clear();
    // The Escape press is consumed (its release would close); other keys pass on.
    driver->key(engine::Key::ESCAPE, true);
    step();
    EXPECT_TRUE(below->seen.empty());
    driver->tap_key(engine::Key::K);
    EXPECT_EQ(below->seen.size(), 2u) << "the K press and release (a key of no action)";
    below->seen.clear();
    driver->key(engine::Key::ESCAPE, false);
    step();
    EXPECT_FALSE(overlay->is_open()) << "the Escape release closes it";
    // The release that closes the overlay is consumed as well; otherwise the scene beneath would
    // act on the same Escape.
    EXPECT_TRUE(below->seen.empty());
    overlay->activate(long_text(), tesk);
    step();

    // Pad buttons are consumed; one that is not a closing action closes nothing.
    driver->tap_pad(engine::JoyButton::TOP);
    EXPECT_TRUE(overlay->is_open());
    EXPECT_TRUE(below->seen.empty());
    // The cancel button closes on its release only, and the release reaches nobody else.
    driver->pad_button(engine::JoyButton::RIGHT, true);
    step();
    EXPECT_TRUE(overlay->is_open()) << "closing waits for the release";
    driver->pad_button(engine::JoyButton::RIGHT, false);
    step();
    EXPECT_FALSE(overlay->is_open());
    EXPECT_TRUE(below->seen.empty());
    EXPECT_EQ(focus_owner(), tesk) << "the calling button has focus again";
    // One closing by Escape and one by the pad button.
    EXPECT_EQ(closed, 2);

    // The right mouse button (ui_cancel) closes it too.
    overlay->activate("Again.", tesk);
    step();
    // Press and release get a frame each, so the overlay sees them as separate events.
    driver->mouse_button(engine::MouseButton::RIGHT, true, {100, 100});
    step();
    driver->mouse_button(engine::MouseButton::RIGHT, false, {100, 100});
    step();
    EXPECT_FALSE(overlay->is_open());
    EXPECT_EQ(closed, 3);
}

TEST_F(Overlay, TheLicenceTextOpensFromTheStartMenuAndGivesFocusBack) {
    ui_node("StartMenu")->show();
    step();
    auto* tesk = ui_node<engine::Button>("StartMenu/Menu/Tesk");
    tesk->grab_focus();
    driver->tap_action("ui_accept");
    ASSERT_TRUE(overlay->is_open());
    // Only the presence of each name is checked, so the wording around the names may change
    // freely.
    const std::string text = overlay->text_label()->get_bbcode();
    for (const char* heading : {"SDL2", "FreeType", "libsodium", "libcurl", "DejaVu", "WenQuanYi"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
    driver->tap_action("ui_cancel");
    EXPECT_FALSE(overlay->is_open());
    EXPECT_EQ(focus_owner(), tesk);
    EXPECT_TRUE(ui_node("StartMenu")->is_visible()) << "the cancel went to the overlay alone";
}

// --- feedback form against local servers on 127.0.0.1

class Feedback : public Overlay {
protected:
    // The base SetUp must run first, since the form is looked up inside the overlay it finds.
    void SetUp() override {
        Overlay::SetUp();
        form = overlay->get_node_as<FeedbackTracker>("FeedbackTracker");
        ASSERT_NE(form, nullptr);
        // A fixed time makes the generated issue title predictable: these values become
        // 20260304T05:06:07.
        form->clock = [] {
            return engine::Dictionary{{"year", 2026}, {"month", 3},  {"day", 4},
                                      {"hour", 5},    {"minute", 6}, {"second", 7}};
        };
        // The project number is part of the path the local servers answer on, so the two must stay
        // equal.
        engine::ProjectSettings::set_setting(FeedbackTracker::PROJECT_SETTING, "42");
        engine::ProjectSettings::set_setting(FeedbackTracker::TOKEN_SETTING, "abc_DEF_123_ghi_4567");
    }
    // Registers the handler, starts the server and then points the form at its port. Status and
    // body are captured by value, because the handler runs after this method has returned.
    void serve(int status, std::string body) {
        server.server.Post(R"(/api/v4/projects/42/issues)",
                           [this, status, body](const httplib::Request& req, httplib::Response& res) {
                               // The handler runs on a server thread, so the recorded fields are
                               // written under the lock.
                               std::lock_guard<std::mutex> lock(mu);
                               ++requests;
                               // The raw target, still percent-encoded and with its query, so the
                               // encoding itself can be compared.
                               target = req.target;
                               auth = req.get_header_value("Authorization");
                               type = req.get_header_value("Content-Type");
                               got_body = req.body;
                               res.status = status;
                               res.set_content(body, "application/json");
                           });
        server.start();
        engine::ProjectSettings::set_setting(FeedbackTracker::BASE_SETTING,
                                             "http://127.0.0.1:" + std::to_string(server.port));
    }
    // The texts are set after a frame with the form open, so they replace the prompt it starts
    // with.
    void open_and_type(const std::string& content) {
        overlay->activate("", nullptr, TEXT_OVERLAY::FEEDBACK);
        step();
        form->get_node_as<engine::LineEdit>("TitleEdit")->set_text("A typed title");
        form->get_node_as<engine::TextEdit>("ContentEdit")->set_text(content);
    }
    // The request runs on its own thread in real time: frames are stepped until it ends or ten
    // seconds of wall time pass, however fast the frames go on a busy machine.
    bool wait_answer() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            // Idle tells that the request has ended, not how; callers step on and then read the
            // hint or the recorded fields.
            if (form->http()->get_http_client_status() == engine::HTTPRequest::ClientStatus::IDLE) return true;
            driver->step(1);
            // Gives the request and server threads time to run between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::string hint() { return ui_node<engine::Label>("Hint")->get_text(); }

    FeedbackTracker* form = nullptr;
    LocalServer<> server;
    std::mutex mu;
    int requests = 0;
    std::string target, auth, type, got_body;
};

TEST_F(Feedback, TheRequestIsExactAndA201ClearsTheFields) {
    serve(201, R"({"iid": 17})");
    open_and_type("Loved it.\nThe map was slow.");
    // Every progress line of the form is printed, so that the check below sees them all.
    game::Config::try_get()->set_setting("system", "debuglevel", 3);
    // Must exist before the send, or the first progress lines would be missed.
    engine::log::Capture log;
    form->_on_SendButton_pressed();
    form->_on_SendButton_pressed();  // while the first is in flight: dropped
    ASSERT_TRUE(wait_answer());
    step(2);
    EXPECT_EQ(requests, 1);
    // The title comes from the clock, not from the typed one. The newline in the content becomes "
    // | ", encoded as %20%7C%20, and colons become %3A.
    EXPECT_EQ(target,
              "/api/v4/projects/42/issues?title=User%20Feedback%2020260304T05%3A06%3A07&description=Loved%20it."
              "%20%7C%20The%20map%20was%20slow.&labels=UserFeedback&");
    EXPECT_EQ(auth, "Bearer abc_DEF_123_ghi_4567");
    EXPECT_EQ(type, "application/json");
    // The issue's data travels in the query alone; the body is an empty JSON object.
    EXPECT_EQ(got_body, "{}");
    EXPECT_EQ(hint(), "Feedback received - Thank you!");
    EXPECT_EQ(form->get_node_as<engine::LineEdit>("TitleEdit")->get_text(), "");
    EXPECT_EQ(form->get_node_as<engine::TextEdit>("ContentEdit")->get_text(), "");
    EXPECT_TRUE(log.contains("issue created: 17")) << log.text();
    EXPECT_FALSE(log.contains("abc_DEF_123_ghi_4567")) << "the token is in no log line";
}

// The status alone decides success; an unreadable body must not turn the thanks into an error.
TEST_F(Feedback, A201WithoutIidStillCounts) {
    serve(201, "not json");
    open_and_type("Hi");
    form->_on_SendButton_pressed();
    ASSERT_TRUE(wait_answer());
    step(2);
    EXPECT_EQ(hint(), "Feedback received - Thank you!");
}

TEST_F(Feedback, ErrorsShowTheirCode) {
    for (int status : {401, 500}) {
        requests = 0;
        // Each status gets a server of its own that lives for one pass, with the base setting
        // moved to its port.
        LocalServer<> s;
        s.server.Post(R"(/api/v4/projects/42/issues)",
                      [status](const httplib::Request&, httplib::Response& res) { res.status = status; });
        s.start();
        engine::ProjectSettings::set_setting(FeedbackTracker::BASE_SETTING,
                                             "http://127.0.0.1:" + std::to_string(s.port));
        open_and_type("Text");
        form->_on_SendButton_pressed();
        ASSERT_TRUE(wait_answer());
        step(2);
        EXPECT_EQ(hint(), "Error while sending feedback to server: code " + std::to_string(status));
        EXPECT_EQ(form->get_node_as<engine::TextEdit>("ContentEdit")->get_text(), "Text") << "kept for another try";
    }
    // Nobody listening: code 0.
    engine::ProjectSettings::set_setting(FeedbackTracker::BASE_SETTING, "http://127.0.0.1:1");
    open_and_type("Text");
    form->_on_SendButton_pressed();
    ASSERT_TRUE(wait_answer());
    step(2);
    // Without an HTTP answer there is no status to show, so the hint falls back to 0.
    EXPECT_EQ(hint(), "Error while sending feedback to server: code 0");
}

#if VESSA_TEST_TLS
TEST_F(Feedback, AServerTheSystemDoesNotTrustGetsNothingAndShowsCodeZero) {
    SelfSigned cert;
    LocalServer<httplib::SSLServer> tls(cert.cert_path.c_str(), cert.key_path.c_str());
    // A server that failed to load its certificate would also lead to code 0, and the test would
    // pass for the wrong reason.
    ASSERT_TRUE(tls.server.is_valid());
    std::atomic<bool> reached{false};
    tls.server.Post(R"(/api/v4/projects/42/issues)", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        // A client that skipped the certificate check would get a success and show the thanks,
        // failing both checks below.
        res.status = 201;
    });
    tls.start();
    engine::ProjectSettings::set_setting(FeedbackTracker::BASE_SETTING,
                                         "https://127.0.0.1:" + std::to_string(tls.port));
    open_and_type("Text");
    form->_on_SendButton_pressed();
    ASSERT_TRUE(wait_answer());
    step(2);
    EXPECT_FALSE(reached) << "the certificate is checked";
    EXPECT_EQ(hint(), "Error while sending feedback to server: code 0");
}
#endif

TEST_F(Feedback, NoTokenNoRequestAndAnEmptyTextOnlyTakesFocus) {
    // The server is up and would accept, so a count of zero shows that the form itself held the
    // request back.
    serve(201, "{}");
    engine::ProjectSettings::set_setting(FeedbackTracker::TOKEN_SETTING, "");
    open_and_type("Text");
    form->_on_SendButton_pressed();
    step(5);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(hint(), "Error while sending feedback to server: code 0");

    // With the token back, the empty text is the only reason left for not sending.
    engine::ProjectSettings::set_setting(FeedbackTracker::TOKEN_SETTING, "abc_DEF_123_ghi_4567");
    open_and_type("");
    form->_on_SendButton_pressed();
    step(5);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(focus_owner(), form->get_node_as<engine::Control>("ContentEdit"));
}

TEST_F(Feedback, TheFormStartsWithThePromptAndSendsItUntouched) {
    serve(201, "{}");
    overlay->activate("", nullptr, TEXT_OVERLAY::FEEDBACK);
    step();
    // Focus starts on the title, which leaves the prompt in the content field, as that goes once
    // the field has focus.
    EXPECT_EQ(focus_owner(), form->get_node_as<engine::Control>("TitleEdit"));
    EXPECT_EQ(form->get_node_as<engine::TextEdit>("ContentEdit")->get_text(), "Tell us what you think...");
    form->_on_SendButton_pressed();
    ASSERT_TRUE(wait_answer());
    EXPECT_NE(target.find("description=Tell%20us%20what%20you%20think..."), std::string::npos) << target;
    form->get_node_as<engine::Control>("ContentEdit")->grab_focus();
    EXPECT_EQ(form->get_node_as<engine::TextEdit>("ContentEdit")->get_text(), "") << "the prompt goes on focus";
}

}  // namespace
