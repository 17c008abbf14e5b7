#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"

namespace engine {
class HTTPRequest;
class Timer;
}  // namespace engine

namespace game {

// Client of the peripheral-lighting service that runs on the player's desktop and lights
// keyboards, mice and headsets. The service announces its address in a discovery file; the
// client registers the game and five lighting events with it, keeps the registration alive
// with a heartbeat, and sends event values and per-key bitmap frames. Every request is a JSON
// POST; one is in flight at a time and the rest wait first in, first out.
//
// The node belongs under Integration, which holds it as `periphery`. Nothing starts it on its
// own: until init_periphery() finds a service it stays inactive and sends nothing.
//
// Children, made with the node: "Heartbeat" (repeating timer), "BitmapTimer" (one-shot timer)
// and "HTTPRequest" (the request node, plain HTTP to loopback allowed).
class PeripheryManager : public engine::Node {
    VCLASS(PeripheryManager, engine::Node)
public:
    PeripheryManager();
    ~PeripheryManager() override;
    static void bind(engine::ClassBuilder<PeripheryManager>& b);

    void _ready() override;

    // --- state
    bool is_active = false;
    std::string app_name;    // the project's name, read once the node is ready
    std::string ip_address;  // base URL of the service, "http://127.0.0.1:51234"
    // Pending requests [endpoint, payload], oldest first.
    std::deque<std::pair<std::string, engine::Dictionary>> request_buffer;

    static constexpr const char* DEVELOPER = "Vessa team";
    static constexpr const char* HEADER_CONTENT_TYPE = "Content-Type: application/json";
    static constexpr bool USE_SSL = false;
    // Idle milliseconds after which the service drops the game; also the heartbeat period.
    static constexpr int HEARTBEAT = 30000;
    // Seconds between two frames of a bitmap animation.
    static constexpr double BITMAP_FRAME_SECONDS = 0.1;
    // Key zones in one bitmap frame.
    static constexpr int BITMAP_KEYS = 132;
    // Requests kept while the service does not answer. A service that hangs would otherwise
    // let the buffer grow with every heartbeat and frame; beyond this, new requests are
    // dropped (the registration is long out by then).
    static constexpr size_t MAX_BUFFERED_REQUESTS = 256;

    // Run-time setting (or, when unset, environment variable) that replaces the discovery
    // file's location on the systems that have one; for tests and for trying a local service.
    static constexpr const char* DISCOVERY_FILE_SETTING = "periphery/discovery_file";
    static constexpr const char* DISCOVERY_FILE_ENV = "VESSA_PERIPHERY_DISCOVERY_FILE";

    // --- calls
    // Finds the service and registers the game and its events. Meant to be called once.
    void init_periphery();
    // When active: sends `value`, cut to a whole number, for the event (upper-cased).
    void trigger_event(const std::string& event, double value = 50);
    // When active: plays `cycles` frames of the pattern, BITMAP_FRAME_SECONDS apart.
    void trigger_bitmap_event(const std::string& event, int cycles = 50);
    // One frame of a bitmap pattern: BITMAP_KEYS colours [r, g, b] for "UPGRADE" and
    // "RESET", an empty list for any other pattern.
    static engine::Array get_bitmap(std::string_view pattern, int64_t cycle);

    void register_events();
    void register_game();
    // Starts the POST when the request node is idle, else queues it.
    void send_event(const std::string& endpoint, const engine::Dictionary& payload);

    void _on_Heartbeat_timeout();
    void _on_HTTPRequest_request_completed(int64_t result, int64_t response_code, engine::Array headers,
                                           std::string body);

    // --- pieces, callable without an instance
    // Where the service writes its discovery file on this OS; empty where it has none.
    static std::string discovery_file_path();
    // The base URL for an "address" field of the discovery file, or an empty text when the
    // address is not a loopback host (127.0.0.1, localhost, [::1]) with a port 1..65535:
    // the address comes from a file anyone may write, and the client must never post the
    // player's events to another machine.
    static std::string service_url(std::string_view address);
    // The five lighting events in binding order, each [name, definition] without "game"
    // and "event".
    static std::vector<std::pair<std::string, engine::Dictionary>> event_definitions();

    engine::Timer* get_heartbeat() const { return heartbeat_; }
    engine::Timer* get_bitmap_timer() const { return bitmap_timer_; }
    engine::HTTPRequest* get_http_request() const { return http_; }

private:
    std::string game_name() const;
    engine::Task<void> play_bitmap(std::string pattern, int cycles);
    void start_next_buffered();
    // Starts the POST on the idle request node.
    void post(const std::string& endpoint, const engine::Dictionary& payload);

    // By-name forms.
    void trigger_event_bound(std::string event, double value) { trigger_event(event, value); }
    void trigger_bitmap_event_bound(std::string event, int64_t cycles) { trigger_bitmap_event(event, int(cycles)); }
    void send_event_bound(std::string endpoint, engine::Dictionary payload) { send_event(endpoint, payload); }
    static engine::Array get_bitmap_bound(std::string pattern, int64_t cycle) { return get_bitmap(pattern, cycle); }

    engine::Timer* heartbeat_ = nullptr;
    engine::Timer* bitmap_timer_ = nullptr;
    engine::HTTPRequest* http_ = nullptr;
    bool buffer_full_logged_ = false;
};

}  // namespace game
