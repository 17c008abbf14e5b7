/*
 * Finds a local lighting service through its discovery file and posts JSON requests to it, one at
 * a time. init_periphery must succeed first: it sets the base URL that post puts before each
 * endpoint and the flag that both trigger methods check. Events, heartbeats, registrations and
 * bitmap frames all pass through send_event, which posts at once when the request node is idle and
 * nothing waits, and otherwise fills request_buffer. Each completed request starts the oldest
 * waiting one, so the buffer drains in order as long as requests keep completing.
 */
#include "game/global/PeripheryManager.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/core/error.hpp"
#include "engine/core/fs.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/strings.hpp"
#include "engine/net/http_request.hpp"
#include "engine/net/signal_names.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/timer.hpp"
#include "game/global/Helper.hpp"

namespace game {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

VREGISTER(PeripheryManager)

void PeripheryManager::bind(engine::ClassBuilder<PeripheryManager>& b) {
    b.method("init_periphery", &PeripheryManager::init_periphery);
    // The defaults for by-name calls repeat those in the header; change both together, or the two
    // ways of calling will differ.
    b.method("trigger_event", &PeripheryManager::trigger_event_bound, {Variant(50.0)});
    b.method("trigger_bitmap_event", &PeripheryManager::trigger_bitmap_event_bound, {Variant(50)});
    b.method("register_events", &PeripheryManager::register_events);
    b.method("register_game", &PeripheryManager::register_game);
    b.method("send_event", &PeripheryManager::send_event_bound);
    b.method("_on_Heartbeat_timeout", &PeripheryManager::_on_Heartbeat_timeout);
    b.method("_on_HTTPRequest_request_completed", &PeripheryManager::_on_HTTPRequest_request_completed);
    b.field("is_active", &PeripheryManager::is_active);
    b.field("app_name", &PeripheryManager::app_name);
    b.field("ip_address", &PeripheryManager::ip_address);
}

PeripheryManager::PeripheryManager() {
    set_name("PeripheryManager");
    // Menus pause the tree; the heartbeat and the queue go on under them, or the service
    // would drop the game during a long pause.
    set_pause_mode(engine::PauseMode::PROCESS);

    heartbeat_ = add_new<engine::Timer>("Heartbeat");
    // HEARTBEAT is in milliseconds and the timer takes seconds: 30000 / 1000.0 gives 30.0.
    heartbeat_->set_wait_time(HEARTBEAT / 1000.0);
    heartbeat_->set_one_shot(false);
    heartbeat_->connect(engine::scene::signals::TIMEOUT, this, &PeripheryManager::_on_Heartbeat_timeout);

    bitmap_timer_ = add_new<engine::Timer>("BitmapTimer");
    // One-shot because play_bitmap starts it anew for each frame.
    bitmap_timer_->set_one_shot(true);

    http_ = add_new<engine::HTTPRequest>("HTTPRequest");
    // The service speaks plain HTTP; the request node still refuses any host but loopback.
    http_->set_allow_plain_http(!USE_SSL);
    http_->connect(engine::net::signals::REQUEST_COMPLETED, this, &PeripheryManager::_on_HTTPRequest_request_completed);
}

PeripheryManager::~PeripheryManager() = default;

void PeripheryManager::_ready() { app_name = engine::ProjectSettings::get_name(); }

std::string PeripheryManager::game_name() const { return engine::str::to_upper(app_name); }

// ---- discovery

std::string PeripheryManager::discovery_file_path() {
    const std::string os = engine::os::get_name();
    // Checked before the overrides, so on any other system neither the setting nor the environment
    // variable has an effect.
    if (os != "OSX" && os != "Windows") return {};
    const Variant setting = engine::ProjectSettings::get_setting(DISCOVERY_FILE_SETTING);
    if (setting.is_string() && !setting.as_string().empty()) return setting.as_string();
    if (const char* env = std::getenv(DISCOVERY_FILE_ENV); env && *env) return env;
    if (os == "OSX") return "/Library/Application Support/SteelSeries Engine 3/coreProps.json";
    return "C:/ProgramData/SteelSeries/SteelSeries Engine 3/coreProps.json";
}

std::string PeripheryManager::service_url(std::string_view address) {
    std::string_view host, port;
    // An IPv6 host contains colons itself, so the port is looked for after the closing bracket:
    // "[::1]:8080" splits into "[::1]" and "8080".
    if (address.starts_with('[')) {
        const size_t close = address.find(']');
        if (close == std::string_view::npos || close + 1 >= address.size() || address[close + 1] != ':') return {};
        host = address.substr(0, close + 1);
        port = address.substr(close + 2);
    } else {
        // Splits at the first colon; a second one lands in the port and fails the digit check
        // below.
        const size_t colon = address.find(':');
        if (colon == std::string_view::npos) return {};
        host = address.substr(0, colon);
        port = address.substr(colon + 1);
    }
    // The whole host must match, case included: "LOCALHOST" is refused, and so is a longer name
    // that merely begins with an accepted one.
    if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") return {};
    // At most five digits keeps the sum at 99999 or less, so the int below cannot overflow before
    // the range check.
    if (port.empty() || port.size() > 5) return {};
    int number = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return {};
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return {};
    // Printing the parsed number drops leading zeros: "00080" becomes 80.
    return "http://" + std::string(host) + ":" + std::to_string(number);
}

void PeripheryManager::init_periphery() {
    // Covers a call made before _ready has filled in the name; each payload that identifies the
    // game needs it.
    if (app_name.empty()) app_name = engine::ProjectSettings::get_name();
    const std::string path = discovery_file_path();
    if (path.empty()) return;

    // A missing, unreadable or malformed file means there is no service: inactive, silently.
    std::string text;
    if (engine::fs::read_file(path, text) != engine::Error::OK) return;
    Dictionary props;
    if (engine::json::parse_object(text, props) != engine::Error::OK) return;
    const Variant address = props.get("address", Variant());
    if (!address.is_string()) return;

    const std::string url = service_url(address.as_string());
    if (url.empty()) {
        engine::log::warning("PeripheryManager: the lighting service address \"" + address.as_string() + "\" in " +
                             path + " is not a loopback host with a port; the lighting stays off");
        return;
    }
    // The URL has to be set before the registrations below, since post builds its target from it.
    ip_address = url;
    is_active = true;
    Helper::debug_output("Steel Series initialized: " + address.as_string(), 2);

    // The event bindings go first and the game's metadata last. While the first binding is in
    // flight, the other four and the metadata wait in the buffer.
    register_events();
    register_game();
    heartbeat_->start(HEARTBEAT / 1000.0);
}

// ---- payloads

namespace {

Dictionary rgb(int r, int g, int b) { return Dictionary{{"red", r}, {"green", g}, {"blue", b}}; }

Dictionary rate() { return Dictionary{{"frequency", 10}, {"repeat_limit", 3}}; }

Dictionary screen_handler(const char* suffix, int icon) {
    Dictionary data{{"has-text", true}, {"suffix", suffix}, {"icon-id", icon}};
    return Dictionary{{"device-type", "screened"}, {"zone", "one"}, {"mode", "screen"}, {"datas", Array{data}}};
}

// Maps ranges of the event's value to colours. Each row holds low, high, red, green and blue: the
// second row gives the values 2 to 3 the colour (118, 18, 159).
Dictionary flash_handler(const char* device, const char* zone) {
    // The last two ranges are sent as the service has always received them: 14 to 14, and
    // 16 to 15 with the low end above the high end.
    static const int ranges[][5] = {
        {0, 1, 237, 0, 112},    {2, 3, 118, 18, 159},   {4, 5, 0, 237, 112},
        {6, 7, 31, 198, 229},   {8, 9, 253, 208, 71},   {10, 11, 205, 172, 81},
        {12, 13, 138, 37, 100}, {14, 14, 205, 172, 81}, {16, 15, 129, 232, 252},
    };
    Array colors;
    for (const auto& r : ranges)
        colors.push_back(Dictionary{{"low", r[0]}, {"high", r[1]}, {"color", rgb(r[2], r[3], r[4])}});
    return Dictionary{{"device-type", device}, {"zone", zone}, {"mode", "color"}, {"color", colors}, {"rate", rate()}};
}

Dictionary definition(const char* icon, Array handlers) {
    return Dictionary{{"icon_id", icon}, {"value_optional", true}, {"handlers", handlers}};
}

}  // namespace

// Built afresh on each call, so register_events can add its own keys to the result without
// changing later calls.
std::vector<std::pair<std::string, Dictionary>> PeripheryManager::event_definitions() {
    Dictionary health_keys{
        {"device-type", "keyboard"},
        {"zone", "function-keys"},
        {"mode", "percent"},
        {"color", Dictionary{{"gradient", Dictionary{{"zero", rgb(255, 0, 0)}, {"hundred", rgb(0, 255, 0)}}}}}};
    Dictionary death_keys{{"device-type", "keyboard"},
                          {"zone", "main-keyboard"},
                          {"mode", "color"},
                          {"color", rgb(255, 0, 0)},
                          {"rate", rate()}};
    Dictionary kill_keys{{"device-type", "keyboard"},
                         {"zone", "main-keyboard"},
                         {"mode", "color"},
                         {"color", rgb(255, 255, 255)},
                         {"rate", rate()}};
    Dictionary bitmap_keys{{"device-type", "rgb-per-key-zones"},
                           {"mode", "partial-bitmap"},
                           {"excluded-events", Array{Variant("HEALTH")}}};
    return {
        {"HEALTH", definition("1", Array{health_keys, screen_handler(" health", 1)})},
        {"DEATH", definition("1", Array{screen_handler(" death", 7), death_keys})},
        {"KILL", definition("1", Array{screen_handler(" kills", 6), kill_keys})},
        {"FLASH", definition("1", Array{flash_handler("mouse", "wheel"), flash_handler("keyboard", "main-keyboard"),
                                        flash_handler("headset", "earcups")})},
        {"BITMAP", definition("17", Array{bitmap_keys})},
    };
}

void PeripheryManager::register_events() {
    for (auto& [name, def] : event_definitions()) {
        // Completes each definition in place; the reference points into the returned vector, which
        // lives until the loop ends.
        def.set("game", game_name());
        def.set("event", name);
        send_event("/bind_game_event", def);
    }
}

void PeripheryManager::register_game() {
    send_event("/game_metadata", Dictionary{{"game", game_name()},
                                            {"game_display_name", app_name},
                                            {"developer", DEVELOPER},
                                            {"deinitialize_timer_length_ms", HEARTBEAT}});
}

void PeripheryManager::_on_Heartbeat_timeout() { send_event("/game_heartbeat", Dictionary{{"game", game_name()}}); }

// ---- events

void PeripheryManager::trigger_event(const std::string& event, double value) {
    // send_event does not check this flag itself, so the test has to be made before anything is
    // queued.
    if (!is_active) return;
    // Cut toward zero; a value beyond any whole number sends 0 rather than overflowing.
    const int64_t whole = std::isfinite(value) && std::fabs(value) < 9.0e18 ? int64_t(value) : 0;
    // The event name is upper-cased to match the bound names: "health" with 49.9 goes out as
    // "HEALTH" with value 49.
    send_event("/game_event", Dictionary{{"game", game_name()},
                                         {"event", engine::str::to_upper(event)},
                                         {"data", Dictionary{{"value", whole}}}});
}

Array PeripheryManager::get_bitmap(std::string_view pattern, int64_t cycle) {
    Array frame;
    const bool upgrade = pattern == "UPGRADE";
    // Pattern names are compared exactly, so "upgrade" in lower case gives an empty list.
    if (!upgrade && pattern != "RESET") return frame;
    for (int64_t b = 0; b < BITMAP_KEYS; ++b) {
        // Unsigned arithmetic: wraps instead of overflowing for huge cycle numbers, and the
        // low byte is what the pattern wants.
        const uint64_t step = uint64_t(b) * uint64_t(cycle);
        // Red runs four times as fast as the step and wraps at 256. For key 10 in cycle 7 the step
        // is 70 and bright is 280 % 256 = 24, so "UPGRADE" gives [24, 0, 70] and "RESET" gives
        // [24, 24, 255]. In cycle 0 every key has the same colour.
        const int64_t bright = int64_t((4 * step) % 256);
        if (upgrade) frame.push_back(Array{bright, 0, int64_t(step % 256)});
        else frame.push_back(Array{bright, bright, 255});
    }
    return frame;
}

void PeripheryManager::trigger_bitmap_event(const std::string& event, int cycles) {
    if (!is_active) return;
    // Returns to the caller while the animation goes on as a task; the active flag is not looked
    // at again for later frames.
    start(play_bitmap(event, cycles));
}

// The pattern is taken by value because the task outlives the call: a reference to the caller's
// string could dangle after the first wait.
engine::Task<void> PeripheryManager::play_bitmap(std::string pattern, int cycles) {
    // Zero or negative cycles send nothing.
    for (int c = 0; c < cycles; ++c) {
        Dictionary frame{{"bitmap", get_bitmap(pattern, c)}, {"excluded-events", Array{Variant("HEALTH")}}};
        send_event("/game_event",
                   Dictionary{{"game", game_name()}, {"event", "BITMAP"}, {"data", Dictionary{{"frame", frame}}}});
        // The wait follows each frame, the last one included, so the default 50 cycles take about
        // 5 seconds.
        bitmap_timer_->start(BITMAP_FRAME_SECONDS);
        co_await engine::wait_signal(bitmap_timer_, engine::scene::signals::TIMEOUT);
    }
}

// ---- sending

void PeripheryManager::send_event(const std::string& endpoint, const Dictionary& payload) {
    // Idle alone is not enough to post directly: with older entries waiting, the new one must
    // queue behind them to keep the order.
    const bool idle = http_->get_http_client_status() == engine::HTTPRequest::ClientStatus::IDLE;
    if (idle && request_buffer.empty()) {
        post(endpoint, payload);
        return;
    }
    // When full, the new request is dropped and the older ones stay. The warning is logged once,
    // then not again until a request has completed.
    if (request_buffer.size() >= MAX_BUFFERED_REQUESTS) {
        if (!buffer_full_logged_)
            engine::log::warning("PeripheryManager: the lighting service does not answer; requests are dropped");
        buffer_full_logged_ = true;
        return;
    }
    request_buffer.emplace_back(endpoint, payload);
    // Idle with entries still waiting happens only after a request failed to start: the
    // queue goes first, so that nothing overtakes what was sent before it.
    if (idle) start_next_buffered();
}

// Call it only while the node is idle. The endpoint must begin with a slash, as it is joined
// straight to a base URL that ends in the port.
void PeripheryManager::post(const std::string& endpoint, const Dictionary& payload) {
    Helper::debug_output("Steel Series: sending event.", 3);
    const engine::Error err = http_->request(ip_address + endpoint, {HEADER_CONTENT_TYPE}, engine::HttpMethod::POST,
                                             engine::json::print(payload));
    if (err != engine::Error::OK) {
        // The payload is lost; what waits in the buffer goes with the next completion or send.
        Helper::debug_output("Steel Series: error in http request: " + std::to_string(int(err)), 2);
        // Only the heartbeat stops; is_active stays set, so later events are still attempted.
        heartbeat_->stop();
    }
}

// Runs the queue onward whatever the result: a failed request is not repeated, and an error body
// is only logged.
void PeripheryManager::_on_HTTPRequest_request_completed(int64_t, int64_t, Array, std::string body) {
    if (body.starts_with("{\"error")) Helper::debug_output("Steel Series: http error: " + body, 2);
    buffer_full_logged_ = false;
    start_next_buffered();
}

void PeripheryManager::start_next_buffered() {
    if (request_buffer.empty()) return;
    // The node is idle here: the oldest entry goes out now, or is dropped by a failed start.
    auto [endpoint, payload] = std::move(request_buffer.front());
    // The entry has been moved into a local pair, so removing it here leaves endpoint and payload
    // valid. It also leaves the queue before the post, so it cannot be sent twice.
    request_buffer.pop_front();
    post(endpoint, payload);
}

}  // namespace game
