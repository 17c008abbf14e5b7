/*
 * Turns the text of a form into one POST request that creates an issue, and reports the outcome as
 * a hint. The send handler flattens and escapes the text, _send_event checks the settings and
 * builds the address, and the answer arrives later in on_request_completed, which empties the form
 * only on success. A translated letter template fills the content field when the form is shown and
 * goes away on focus. The second class, independent of the form, polls a property of a node and
 * writes it into a label.
 */
#include "game/global/UI/FeedbackTracker.hpp"

#include <cstdlib>

#include "engine/core/json.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/text_edit.hpp"
#include "engine/net/http_request.hpp"
#include "engine/net/signal_names.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Helper.hpp"
#include "game/global/UI/UI.hpp"

namespace game {

VREGISTER(FeedbackTracker)

void FeedbackTracker::bind(engine::ClassBuilder<FeedbackTracker>& b) {
    b.method("_on_SendButton_pressed", &FeedbackTracker::_on_SendButton_pressed);
    b.method("_on_FeedbackTracker_visibility_changed", &FeedbackTracker::_on_FeedbackTracker_visibility_changed);
    b.method("_on_ContentEdit_focus_entered", &FeedbackTracker::_on_ContentEdit_focus_entered);
}

engine::HTTPRequest* FeedbackTracker::http() const { return get_node_as<engine::HTTPRequest>("HTTPRequest"); }

void FeedbackTracker::_ready() {
    // A clock set before this runs is kept, which lets a fixed date be used.
    if (!clock) clock = [] { return engine::os::get_datetime().to_dictionary(); };
    if (UI* ui = UI::try_get()) {
        ui->_unfocus(get_node_as<engine::Control>("TitleEdit"));
        ui->_unfocus(get_node_as<engine::Control>("ContentEdit"));
    }
    if (engine::HTTPRequest* request = http())
        request->connect(engine::net::signals::REQUEST_COMPLETED, this, &FeedbackTracker::on_request_completed);
}

std::string FeedbackTracker::setting(const char* name, const char* env) {
    // A project setting that exists wins even when its value is empty; the environment is asked
    // only when there is none.
    if (engine::ProjectSettings::has_setting(name)) return engine::ProjectSettings::get_setting(name, "").to_string();
    const char* value = std::getenv(env);
    return value ? value : "";
}

std::string FeedbackTracker::url_escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep the shift below within 0 to 15; a signed char of 0xC3 would give a
    // negative index. Text is escaped byte by byte, so the two bytes C3 A9 become %C3%A9 and a
    // space becomes %20.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void FeedbackTracker::_on_FeedbackTracker_visibility_changed() {
    // The signal comes on hiding too; only showing resets the fields.
    if (!is_visible()) return;
    if (auto* title = get_node_as<engine::LineEdit>("TitleEdit")) {
        title->grab_focus();
        title->set_text("");
    }
    if (auto* content = get_node_as<engine::TextEdit>("ContentEdit"))
        content->set_text(engine::TranslationServer::tr("G_FEEDBACKLETTER"));
}

void FeedbackTracker::_on_ContentEdit_focus_entered() {
    auto* content = get_node_as<engine::TextEdit>("ContentEdit");
    // Only the untouched template is removed, so text already typed survives a return to the
    // field.
    if (content && content->get_text() == engine::TranslationServer::tr("G_FEEDBACKLETTER")) content->set_text("");
}

void FeedbackTracker::_on_SendButton_pressed() {
    auto* content = get_node_as<engine::TextEdit>("ContentEdit");
    if (!content) return;
    if (content->get_text().empty()) {
        content->grab_focus();
        return;
    }
    std::string description;
    // Two lines a and b become "a | b", which url_escape then turns into a%20%7C%20b.
    for (char c : content->get_text()) {
        if (c == '\n') description += " | ";
        else description += c;
    }
    // The typed title is not part of the request (the form's design files the date instead).
    _send_event({{"title", url_escape("User Feedback " + Helper::get_datetime(clock(), true))},
                 {"description", url_escape(description)},
                 {"labels", LABEL}});
}

bool FeedbackTracker::_send_event(const std::vector<std::pair<std::string, std::string>>& parameters) {
    engine::HTTPRequest* request = http();
    // While a request runs the call returns without a hint, unlike the failures below, which
    // report code 0.
    if (!request || request->get_http_client_status() != engine::HTTPRequest::ClientStatus::IDLE) return false;
    const std::string token = setting(TOKEN_SETTING, TOKEN_ENV);
    const std::string base = setting(BASE_SETTING, BASE_ENV);
    if (token.empty() || base.empty()) {
        Helper::debug_output("http error: the feedback tracker is not configured", 2);
        report_error(0);
        return false;
    }
    std::string url = base + "/api/v4/projects/" + setting(PROJECT_SETTING, PROJECT_ENV) + "/issues?";
    // Values go in as they are, so callers must escape them first; the last pair leaves a trailing
    // ampersand.
    for (const auto& [name, value] : parameters) url += name + "=" + value + "&";
    // Plain HTTP is accepted by the request only for a loopback host.
    request->set_allow_plain_http(base.rfind("http://", 0) == 0);
    const std::vector<std::string> headers = {"Content-Type: application/json", "Authorization: Bearer " + token};
    if (request->request(url, headers, engine::HttpMethod::POST, "{}") != engine::Error::OK) {
        Helper::debug_output("http error", 2);
        report_error(0);
        return false;
    }
    return true;
}

void FeedbackTracker::report_error(int64_t code) {
    Helper::debug_output("feedback send to server: error " + std::to_string(code), 2);
    if (UI* ui = UI::try_get()) ui->show_hint("Error while sending feedback to server: code " + std::to_string(code));
}

void FeedbackTracker::on_request_completed(int64_t result, int64_t code, engine::Array, std::string body) {
    // 201 is HTTP's Created; another status, even 200, counts as a failure and leaves the typed
    // text in the form for another try.
    if (result != int64_t(engine::HttpResult::SUCCESS) || code != 201) {
        report_error(code);  // 0 when no answer came
        return;
    }
    engine::Variant parsed;
    std::string number;
    // An unreadable answer only leaves the number empty in the log; the issue still counts as
    // filed.
    if (engine::json::parse(body, parsed) == engine::Error::OK && parsed.type() == engine::Variant::Type::DICTIONARY) {
        const engine::Variant iid = parsed.to_dictionary().get("iid", engine::Variant());
        if (iid.is_num()) number = std::to_string(iid.to_int());
    }
    Helper::debug_output("feedback send to server: ok", 2);
    Helper::debug_output("issue created: " + number, 2);
    if (UI* ui = UI::try_get()) ui->show_hint("Feedback received - Thank you!", 2);
    if (auto* title = get_node_as<engine::LineEdit>("TitleEdit")) title->set_text("");
    if (auto* content = get_node_as<engine::TextEdit>("ContentEdit")) content->set_text("");
}

VREGISTER(DebugHint)

void DebugHint::bind(engine::ClassBuilder<DebugHint>& b) {
    b.field("node_path", &DebugHint::node_path);
    b.field("variable", &DebugHint::variable);
}

void DebugHint::_process(double) {
    auto* name = get_node_as<engine::Label>("Name");
    auto* value = get_node_as<engine::Label>("Value");
    // Once found, the node is read directly through the handle each frame; when it is freed the
    // handle gives null and the search below starts again.
    if (engine::Node* node = watched_.get()) {
        if (value) value->set_text(node->get(variable).to_string());
        return;
    }
    engine::Node* found = nullptr;
    if (node_path == "..") found = get_parent();
    else if (engine::Node* parent = get_parent()) found = parent->get_node_or_null(node_path);
    // The property is checked before the node is kept, so a node without it is not watched. The
    // value itself first appears in the next frame.
    if (found && found->get_class_info()->find_property(variable)) {
        watched_ = found;
        if (name) name->set_text(std::string(found->get_name()) + ":" + variable);
    } else if (name) {
        name->set_text("error");
    }
}

}  // namespace game
