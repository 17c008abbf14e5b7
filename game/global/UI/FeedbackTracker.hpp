#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/gui/control.hpp"

namespace engine {
class HTTPRequest;
}

namespace game {

// The feedback form inside the text overlay: files the player's text as an issue with the
// issue tracker's REST interface (create issue). The tracker's base address, project id and
// access token are deployment settings, never part of the game's files: the project settings
// "feedback/base_url", "feedback/project_id" and "feedback/token", or else the environment
// variables VESSA_FEEDBACK_BASE_URL, VESSA_FEEDBACK_PROJECT_ID and VESSA_FEEDBACK_TOKEN. The
// token is sent in the request's header only: never logged, written or shown. Without a token
// nothing is sent and the error hint reads code 0.
//
// HTTPS with certificate and host checks; plain HTTP only to a loopback address (local test
// servers). One request at a time: a press while one is in flight is dropped.
class FeedbackTracker : public engine::Control {
    VCLASS(FeedbackTracker, engine::Control)
public:
    static constexpr const char* BASE_SETTING = "feedback/base_url";
    static constexpr const char* PROJECT_SETTING = "feedback/project_id";
    static constexpr const char* TOKEN_SETTING = "feedback/token";
    static constexpr const char* BASE_ENV = "VESSA_FEEDBACK_BASE_URL";
    static constexpr const char* PROJECT_ENV = "VESSA_FEEDBACK_PROJECT_ID";
    static constexpr const char* TOKEN_ENV = "VESSA_FEEDBACK_TOKEN";
    static constexpr const char* LABEL = "UserFeedback";

    static void bind(engine::ClassBuilder<FeedbackTracker>& b);
    void _ready() override;

    void _on_SendButton_pressed();
    // One request with the parameters in order; false when none started.
    bool _send_event(const std::vector<std::pair<std::string, std::string>>& parameters);
    void _on_FeedbackTracker_visibility_changed();
    void _on_ContentEdit_focus_entered();

    static std::string url_escape(const std::string& text);
    // The date stamp of the title (YYYYMMDDTHH:MM:SS); tests fix it.
    std::function<engine::Dictionary()> clock;

    engine::HTTPRequest* http() const;

private:
    void on_request_completed(int64_t result, int64_t code, engine::Array headers, std::string body);
    static std::string setting(const char* name, const char* env);
    void report_error(int64_t code);
};

// A developer label that shows one property of a node every frame: `node_path` (".." is the
// parent) and `variable` name them; "error" when the node or the property is not there.
class DebugHint : public engine::Control {
    VCLASS(DebugHint, engine::Control)
public:
    static void bind(engine::ClassBuilder<DebugHint>& b);
    void _process(double delta) override;

    std::string node_path = "..";
    std::string variable;

private:
    engine::Handle<engine::Node> watched_;
};

}  // namespace game
