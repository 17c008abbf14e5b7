/*
 * Runs a PeripheryManager against a small HTTP server in the same process and checks what arrives
 * there. The fixture writes a discovery file with the server's address, init_periphery reads it
 * and queues the registration, and the requests then leave one at a time while the engine is
 * stepped. Two clocks matter: drain() lets real time pass for the network while game time stands
 * still, and run_seconds() moves game time, which drives the heartbeat and the bitmap animation.
 * The server records requests on its own threads, so tests drain before they compare.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/net/http_request.hpp"
#include "engine/net/net_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/timer.hpp"
#include "game/global/PeripheryManager.hpp"
#include "tests/support/temp_dir.hpp"

using game::PeripheryManager;
using nlohmann::json;

namespace {

// One request as the server saw it, copied so that it outlives the connection.
struct Received {
    std::string path;
    std::string content_type;
    std::string body;
    // Parsing does not throw: a malformed body gives a discarded value, which then fails the
    // comparison in the test instead of ending it with an exception.
    json parsed() const { return json::parse(body, nullptr, false); }
};

// Stands in for the lighting service: answers every POST on 127.0.0.1 at a port picked at
// run time and records what arrived, in order.
class FakeService {
public:
    FakeService() {
        // The handler runs on the server's threads while the test reads from its own, so it works
        // under the mutex from start to end.
        server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Waiting gives the mutex back, so the test can still call received() or release()
            // while a request is held. A held request is recorded only after the release.
            hold_cv_.wait(lock, [this] { return !hold_; });
            received_.push_back({req.path, req.get_header_value("Content-Type"), req.body});
            // This is a match on the raw text, so it relies on a compact body without a space
            // after the colon. The request has already been recorded, so a refused event still
            // appears in received().
            if (!error_for_event_.empty() &&
                req.body.find("\"event\":\"" + error_for_event_ + "\"") != std::string::npos) {
                res.status = 400;
                res.set_content(R"({"error":"unknown event"})", "application/json");
            } else {
                res.set_content("{}", "application/json");
            }
        });
        // The port is bound before the thread starts, so port() is valid as soon as the
        // constructor returns. The loop below then waits until the server really listens, so that
        // the first request cannot come too early.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeService() {
        // Held handlers are let go first. One still waiting on the condition would keep the server
        // from finishing, and the join would hang.
        release();
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    // Returns a copy made under the lock, because the server may append while the test goes
    // through the list.
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    void answer_error_for(std::string event) {
        std::lock_guard lock(mutex_);
        error_for_event_ = std::move(event);
    }
    // Requests that arrive while held get no answer until release().
    void hold() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            hold_ = false;
        }
        // More than one handler may be waiting, so all are woken. The flag was changed under the
        // mutex, so a handler about to wait cannot miss it.
        hold_cv_.notify_all();
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards hold_, error_for_event_ and received_, which the test and the server threads share.
    std::mutex mutex_;
    std::condition_variable hold_cv_;
    bool hold_ = false;
    std::string error_for_event_;
    std::vector<Received> received_;
};

// Looks through nested arrays and objects for a number stored as floating point. It is needed
// beside the equality checks because this JSON library treats 3 and 3.0 as equal, although they
// are written differently on the wire.
bool has_fraction(const json& j) {
    if (j.is_number_float()) return true;
    if (j.is_structured())
        for (const auto& item : j)
            if (has_fraction(item)) return true;
    return false;
}

class Periphery : public ::testing::Test {
protected:
    void SetUp() override {
        // The network types are registered before the manager that uses a request node is created.
        engine::register_net_types();
        engine::os::set_os_name("Windows");
        engine::os::set_debug_build_override(1);
        // Progress lines stay out of the test output; log::Capture still sees them.
        engine::log::set_level(engine::log::Level::WARNING);
        // This only names the file. Nothing exists there until a test calls write_props, so by
        // default there is no service to discover.
        props_path = dir_.file("coreProps.json");
        engine::ProjectSettings::set_setting(PeripheryManager::DISCOVERY_FILE_SETTING, props_path);
        // The tree owns the manager. It stays inactive until a test calls init_periphery.
        client = eng.tree().get_root()->add_child(std::make_unique<PeripheryManager>());
    }
    void TearDown() override {
        // The system name, the build override, the log level and the project settings belong to
        // the whole process, so they are put back for the tests that follow.
        engine::os::set_os_name("");
        engine::os::set_debug_build_override(-1);
        engine::log::set_level(engine::log::Level::INFO);
        engine::ProjectSettings::reset();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // client reads it. An earlier file is replaced.
    void write_props(const std::string& text) { std::ofstream(props_path) << text; }
    std::string local_address() const { return "127.0.0.1:" + std::to_string(service.port()); }
    void start_with_local_service() {
        write_props(R"({"address":")" + local_address() + R"(","encrypted_address":"unused"})");
        client->init_periphery();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(client->is_active);
    }
    // Runs frames without game time passing until the client has nothing in flight and
    // nothing queued; the bound only stops a hang.
    void drain(PeripheryManager* p = nullptr) {
        if (!p) p = client;
        for (int i = 0; i < 4000; ++i) {
            const bool idle =
                p->get_http_request()->get_http_client_status() == engine::HTTPRequest::ClientStatus::IDLE;
            // Both conditions are needed. The queue can be empty with the last request still
            // unanswered, and the client can be idle with requests still waiting.
            if (idle && p->request_buffer.empty()) return;
            // A step of zero lets the request node make progress without bringing the heartbeat or
            // the next bitmap frame closer.
            eng.step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // With 4000 rounds of at least 2 ms, this is reached after 8 seconds or more.
        FAIL() << "the client never drained its requests";
    }
    // Game time in whole ticks, draining after each so that every request is answered.
    void run_seconds(double seconds) {
        // Adding 0.5 rounds to the nearest tick, so a product that falls just below a whole number
        // does not lose one.
        const int ticks = int(seconds * engine::Engine::PHYSICS_TICKS_PER_SECOND + 0.5);
        for (int i = 0; i < ticks; ++i) {
            eng.step_ticks(1);
            drain();
        }
    }

    // Members are destroyed in reverse order, so the engine and its client are gone before the
    // server stops.
    FakeService service;
    engine::Engine eng;
    PeripheryManager* client = nullptr;
    TempDir dir_;
    std::string props_path;
};

// What the service must receive at start, written out from the protocol, not from the code.
const char* GOLDEN_REGISTRATION = R"([
 ["/bind_game_event", {"game":"VESSA","event":"HEALTH","icon_id":"1","value_optional":true,"handlers":[
   {"device-type":"keyboard","zone":"function-keys","mode":"percent",
    "color":{"gradient":{"zero":{"red":255,"green":0,"blue":0},"hundred":{"red":0,"green":255,"blue":0}}}},
   {"device-type":"screened","zone":"one","mode":"screen","datas":[{"has-text":true,"suffix":" health","icon-id":1}]}]}],
 ["/bind_game_event", {"game":"VESSA","event":"DEATH","icon_id":"1","value_optional":true,"handlers":[
   {"device-type":"screened","zone":"one","mode":"screen","datas":[{"has-text":true,"suffix":" death","icon-id":7}]},
   {"device-type":"keyboard","zone":"main-keyboard","mode":"color","color":{"red":255,"green":0,"blue":0},
    "rate":{"frequency":10,"repeat_limit":3}}]}],
 ["/bind_game_event", {"game":"VESSA","event":"KILL","icon_id":"1","value_optional":true,"handlers":[
   {"device-type":"screened","zone":"one","mode":"screen","datas":[{"has-text":true,"suffix":" kills","icon-id":6}]},
   {"device-type":"keyboard","zone":"main-keyboard","mode":"color","color":{"red":255,"green":255,"blue":255},
    "rate":{"frequency":10,"repeat_limit":3}}]}],
 ["/bind_game_event", {"game":"VESSA","event":"FLASH","icon_id":"1","value_optional":true,"handlers":[
   {"device-type":"mouse","zone":"wheel","mode":"color","color":"RANGES","rate":{"frequency":10,"repeat_limit":3}},
   {"device-type":"keyboard","zone":"main-keyboard","mode":"color","color":"RANGES","rate":{"frequency":10,"repeat_limit":3}},
   {"device-type":"headset","zone":"earcups","mode":"color","color":"RANGES","rate":{"frequency":10,"repeat_limit":3}}]}],
 ["/bind_game_event", {"game":"VESSA","event":"BITMAP","icon_id":"17","value_optional":true,"handlers":[
   {"device-type":"rgb-per-key-zones","mode":"partial-bitmap","excluded-events":["HEALTH"]}]}],
 ["/game_metadata", {"game":"VESSA","game_display_name":"Vessa","developer":"Vessa team",
   "deinitialize_timer_length_ms":30000}]
])";

// The flash colour ranges; the last two rows are malformed on purpose and go out as they are.
const char* GOLDEN_RANGES = R"([
 {"low":0,"high":1,"color":{"red":237,"green":0,"blue":112}},
 {"low":2,"high":3,"color":{"red":118,"green":18,"blue":159}},
 {"low":4,"high":5,"color":{"red":0,"green":237,"blue":112}},
 {"low":6,"high":7,"color":{"red":31,"green":198,"blue":229}},
 {"low":8,"high":9,"color":{"red":253,"green":208,"blue":71}},
 {"low":10,"high":11,"color":{"red":205,"green":172,"blue":81}},
 {"low":12,"high":13,"color":{"red":138,"green":37,"blue":100}},
 {"low":14,"high":14,"color":{"red":205,"green":172,"blue":81}},
 {"low":16,"high":15,"color":{"red":129,"green":232,"blue":252}}
])";

}  // namespace

TEST_F(Periphery, RegistersTheFiveEventsThenTheGameOneRequestAtATime) {
    start_with_local_service();
    EXPECT_EQ(client->ip_address, "http://" + local_address());
    // One binding is in flight; the other four and the metadata wait, in order.
    EXPECT_EQ(client->get_http_request()->get_http_client_status(), engine::HTTPRequest::ClientStatus::BUSY);
    std::vector<std::string> queued;
    // The metadata has no event, so its entry is the endpoint followed by a space. HEALTH is
    // missing because it has already left the queue.
    for (const auto& [endpoint, payload] : client->request_buffer)
        queued.push_back(endpoint + " " + payload.get("event", "").to_string());
    EXPECT_EQ(queued,
              (std::vector<std::string>{"/bind_game_event DEATH", "/bind_game_event KILL", "/bind_game_event FLASH",
                                        "/bind_game_event BITMAP", "/game_metadata "}));
    // The heartbeat runs from the start, not only once the registration has been answered.
    EXPECT_FALSE(client->get_heartbeat()->is_stopped());
    EXPECT_DOUBLE_EQ(client->get_heartbeat()->get_wait_time(), 30.0);

    drain();
    const std::vector<Received> got = service.received();
    json golden = json::parse(GOLDEN_REGISTRATION);
    const json ranges = json::parse(GOLDEN_RANGES);
    // Entry 3 is FLASH, whose three handlers carry a placeholder for the same colour table. It is
    // filled in here so that the table is written once.
    for (auto& handler : golden[3][1]["handlers"]) handler["color"] = ranges;
    // The sizes must agree before the loop, which indexes both lists.
    ASSERT_EQ(got.size(), golden.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        EXPECT_EQ(got[i].path, golden[i][0].get<std::string>());
        EXPECT_EQ(got[i].content_type, "application/json");
        const json body = got[i].parsed();
        // Objects compare by content, so the order of the keys does not matter, while the order of
        // the handlers in their array does.
        EXPECT_EQ(body, golden[i][1]) << "got " << body.dump();
        EXPECT_FALSE(has_fraction(body)) << "whole numbers only: " << got[i].body;
    }
}

TEST_F(Periphery, ServiceAddressMustBeLoopbackWithAPort) {
    struct Case {
        const char* address;
        const char* url;  // empty: refused
    } cases[] = {
        {"127.0.0.1:51234", "http://127.0.0.1:51234"},
        {"localhost:3650", "http://localhost:3650"},
        {"[::1]:9000", "http://[::1]:9000"},
        {"127.0.0.1:65535", "http://127.0.0.1:65535"},
        {"10.0.0.5:1234", ""},
        {"192.168.1.20:51234", ""},
        {"127.0.0.2:51234", ""},
        {"example.com:80", ""},
        {"LOCALHOST:80", ""},
        {"localhost:x", ""},
        {"localhost:", ""},
        {"127.0.0.1", ""},
        {"127.0.0.1:0", ""},
        {"127.0.0.1:65536", ""},
        {"127.0.0.1:123456", ""},
        {"127.0.0.1:80/steal", ""},
        {"127.0.0.1:80@10.0.0.5", ""},
        {"127.0.0.1:-80", ""},
        {"[::1]", ""},
        {"[::1]9000", ""},
        {"::1:9000", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PeripheryManager::service_url(c.address), c.url) << c.address;
}

TEST_F(Periphery, DiscoveryFileDecidesWhetherTheClientStarts) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file
        bool active;
        // An address that is present but not accepted is logged. A missing or unreadable file is
        // normal on a machine without the service and stays silent.
        bool logs_refusal;
    } cases[] = {
        {"local service", R"({"address":")" + local_address() + R"("})", true, false},
        {"remote host", R"({"address":"10.0.0.5:1234"})", false, true},
        {"port not a number", R"({"address":"localhost:x"})", false, true},
        {"missing file", std::nullopt, false, false},
        {"not JSON", "address=127.0.0.1:1234", false, false},
        {"empty file", "", false, false},
        {"array at the top", R"([{"address":"127.0.0.1:1234"}])", false, false},
        {"no address", R"({"encrypted_address":"127.0.0.1:1234"})", false, false},
        {"address not a text", R"({"address":1234})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case is removed first, or the case without a file would find
        // it. Removing a file that does not exist is no error.
        std::filesystem::remove(props_path);
        if (c.file) write_props(*c.file);
        // Each case gets its own manager, so the active first case cannot influence the others.
        // The fixture's client is not started in this test.
        auto fresh = std::make_unique<PeripheryManager>();
        PeripheryManager* p = eng.tree().get_root()->add_child(std::move(fresh));
        // The capture begins right before the start, so its line count covers this case alone.
        engine::log::Capture cap;
        p->init_periphery();
        EXPECT_EQ(p->is_active, c.active);
        EXPECT_EQ(p->get_heartbeat()->is_stopped(), !c.active);
        if (c.logs_refusal) {
            EXPECT_TRUE(cap.contains("not a loopback host")) << cap.text();
        } else if (!c.active) {
            EXPECT_EQ(cap.lines(), 0) << "stays inactive silently: " << cap.text();
        }
        if (!c.active) {
            EXPECT_TRUE(p->ip_address.empty());
            // Inactive for good: the events go nowhere.
            p->trigger_event("kill", 3);
            p->trigger_bitmap_event("RESET", 3);
            EXPECT_EQ(p->get_http_request()->get_http_client_status(), engine::HTTPRequest::ClientStatus::IDLE);
            EXPECT_TRUE(p->request_buffer.empty());
        } else {
            // The active manager sends its whole registration before it is freed, which the count
            // of six at the end depends on.
            drain(p);
        }
        p->free();
    }
    const std::vector<Received> got = service.received();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].path, "/bind_game_event");
    EXPECT_EQ(got[0].parsed()["event"], "HEALTH");
    // Six is five event bindings plus the metadata.
    EXPECT_EQ(got.size(), 6u);  // only the one active client sent anything
}

TEST_F(Periphery, OnlyTheDesktopSystemsWithTheServiceLookForIt) {
    // The file names a running local service, so the system name alone decides the outcome below.
    write_props(R"({"address":")" + local_address() + R"("})");
    for (const char* os : {"X11", "NX", "Android"}) {
        engine::os::set_os_name(os);
        EXPECT_EQ(PeripheryManager::discovery_file_path(), "") << os;
        client->init_periphery();
        EXPECT_FALSE(client->is_active) << os;
    }
    // Without the override, each system's own place.
    engine::ProjectSettings::clear_setting(PeripheryManager::DISCOVERY_FILE_SETTING);
    // The environment variable is removed too, since a value left in the shell would hide the
    // built-in paths.
    unsetenv(PeripheryManager::DISCOVERY_FILE_ENV);
    engine::os::set_os_name("OSX");
    EXPECT_EQ(PeripheryManager::discovery_file_path(),
              "/Library/Application Support/SteelSeries Engine 3/coreProps.json");
    engine::os::set_os_name("Windows");
    EXPECT_EQ(PeripheryManager::discovery_file_path(),
              "C:/ProgramData/SteelSeries/SteelSeries Engine 3/coreProps.json");
    // With the setting cleared, the variable takes precedence over the built-in path of the
    // system.
    setenv(PeripheryManager::DISCOVERY_FILE_ENV, props_path.c_str(), 1);
    EXPECT_EQ(PeripheryManager::discovery_file_path(), props_path);
    // The environment is shared by the whole process, so the variable must not remain for other
    // tests.
    unsetenv(PeripheryManager::DISCOVERY_FILE_ENV);
    EXPECT_TRUE(service.received().empty());
}

TEST_F(Periphery, EventsAndHeartbeatsAfterRegistration) {
    client->trigger_event("kill", 3.7);  // before start: nothing
    start_with_local_service();
    drain();
    // Later checks count from here, so they do not depend on how many requests the registration
    // takes.
    const size_t registration = service.received().size();

    struct Case {
        const char* event;
        double value;
        const char* body;
    } cases[] = {
        {"kill", 3.7, R"({"game":"VESSA","event":"KILL","data":{"value":3}})"},
        {"Health", -2.9, R"({"game":"VESSA","event":"HEALTH","data":{"value":-2}})"},
        {"death", 50, R"({"game":"VESSA","event":"DEATH","data":{"value":50}})"},
    };
    // Names go out in upper case, and values are cut toward zero: 3.7 becomes 3 and -2.9 becomes
    // -2, where rounding down would give -3.
    for (const Case& c : cases) client->trigger_event(c.event, c.value);
    drain();
    std::vector<Received> got = service.received();
    ASSERT_EQ(got.size(), registration + std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Received& r = got[registration + i];
        EXPECT_EQ(r.path, "/game_event");
        EXPECT_EQ(r.parsed(), json::parse(cases[i].body)) << r.body;
        EXPECT_FALSE(has_fraction(r.parsed())) << r.body;
    }
    // The by-name form fills in the default value.
    client->call("trigger_event", std::string("flash"));
    drain();
    got = service.received();
    EXPECT_EQ(got.back().parsed(), json::parse(R"({"game":"VESSA","event":"FLASH","data":{"value":50}})"));

    const size_t before = got.size();
    // Draining adds no game time, so the heartbeat timer still counts from the start. At 29.5 s
    // nothing has been sent; one second more passes the 30 s mark exactly once.
    run_seconds(29.5);
    EXPECT_EQ(service.received().size(), before);
    run_seconds(1);
    got = service.received();
    ASSERT_EQ(got.size(), before + 1);
    EXPECT_EQ(got.back().path, "/game_heartbeat");
    EXPECT_EQ(got.back().parsed(), json::parse(R"({"game":"VESSA"})"));
}

TEST_F(Periphery, ErrorAnswersAreLoggedAndTheQueueGoesOn) {
    // DEATH is the second binding, so four more requests are waiting when the error arrives.
    service.answer_error_for("DEATH");
    engine::log::Capture cap;
    start_with_local_service();
    drain();
    EXPECT_TRUE(cap.contains("Steel Series: http error: {\"error\":\"unknown event\"}")) << cap.text();
    const std::vector<Received> got = service.received();
    ASSERT_EQ(got.size(), 6u);
    // Index 1 holds the refused DEATH. KILL right after it shows that an error answer does not
    // stop the queue or cause a second attempt.
    EXPECT_EQ(got[2].parsed()["event"], "KILL");
    EXPECT_EQ(got[5].path, "/game_metadata");
}

TEST_F(Periphery, RequestThatCannotStartStopsTheHeartbeatAndIsDropped) {
    start_with_local_service();
    drain();
    const size_t before = service.received().size();
    // The request node now refuses plain HTTP, so no request can start.
    client->get_http_request()->set_allow_plain_http(false);
    engine::log::Capture cap;
    // The request fails within this call, so the log, the stopped timer and the empty queue can be
    // checked without a step.
    client->trigger_event("kill", 1);
    EXPECT_TRUE(cap.contains("Steel Series: error in http request: ")) << cap.text();
    EXPECT_TRUE(client->get_heartbeat()->is_stopped());
    EXPECT_TRUE(client->request_buffer.empty());
    // Later events still go out once requests can start again; the dropped one stays lost.
    client->get_http_request()->set_allow_plain_http(true);
    client->trigger_event("kill", 2);
    drain();
    const std::vector<Received> got = service.received();
    ASSERT_EQ(got.size(), before + 1);
    // The value 2 identifies the later event: the one with value 1 was dropped, not kept for
    // later.
    EXPECT_EQ(got.back().parsed()["data"]["value"], 2);
    // 31 s is longer than one heartbeat period, so a timer that was still running would have sent
    // one.
    run_seconds(31);
    EXPECT_EQ(service.received().size(), before + 1);  // no heartbeat any more
}

TEST_F(Periphery, QueueOfASilentServiceIsBounded) {
    // The server is held before the start, so the first binding stays in flight and nothing can
    // leave the queue.
    service.hold();
    start_with_local_service();
    engine::log::Capture cap;
    // Five registration requests already wait, so 25 of these events find no room: the 20 above
    // the bound and the five places taken. They share a single log line.
    for (size_t i = 0; i < PeripheryManager::MAX_BUFFERED_REQUESTS + 20; ++i) client->trigger_event("kill", double(i));
    EXPECT_EQ(client->request_buffer.size(), PeripheryManager::MAX_BUFFERED_REQUESTS);
    EXPECT_EQ(cap.lines(), 1) << cap.text();
    service.release();
    drain();
    const std::vector<Received> got = service.received();
    // The registration first, then the events up to the bound, in order.
    ASSERT_EQ(got.size(), 1 + PeripheryManager::MAX_BUFFERED_REQUESTS);
    EXPECT_EQ(got[5].path, "/game_metadata");
    EXPECT_EQ(got[6].parsed()["data"]["value"], 0);
    // The queue had room for the bound minus five events. Numbered from 0, the last one kept has
    // the value of the bound minus six, so it is the newest events that are dropped.
    EXPECT_EQ(got.back().parsed()["data"]["value"], int(PeripheryManager::MAX_BUFFERED_REQUESTS) - 6);
}

TEST(PeripheryBitmap, FramesOfThePatterns) {
    struct Case {
        const char* pattern;
        int cycle;
        int key;
        std::vector<int64_t> color;
    } cases[] = {
        {"UPGRADE", 2, 40, {64, 0, 80}},   {"UPGRADE", 2, 100, {32, 0, 200}}, {"UPGRADE", 0, 131, {0, 0, 0}},
        {"UPGRADE", 3, 131, {36, 0, 137}}, {"RESET", 0, 0, {0, 0, 255}},      {"RESET", 0, 131, {0, 0, 255}},
        {"RESET", 3, 131, {36, 36, 255}},  {"RESET", 1, 64, {0, 0, 255}},     {"RESET", 7, 10, {24, 24, 255}},
    };
    // The rows fit a product of key and cycle that wraps at 256. For RESET, red and green are key
    // times cycle times 4: key 131 in cycle 3 gives 1572, which wraps to 36. For UPGRADE, red is
    // that same value and blue is key times cycle, here 393, which wraps to 137.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.cycle) + " key " + std::to_string(c.key));
        engine::Array frame = PeripheryManager::get_bitmap(c.pattern, c.cycle);
        // A frame has 132 entries, so 131 is the last valid key.
        ASSERT_EQ(frame.size(), 132);
        engine::Array color = frame[c.key].to_array();
        ASSERT_EQ(color.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // The type is checked as well as the value, because a floating-point entry would be
            // written with a fraction in the JSON.
            EXPECT_EQ(color[i].type(), engine::Variant::Type::INT);
            EXPECT_EQ(color[i].to_int(), c.color[i]);
        }
    }
    // Pattern names match exactly: lower case or a trailing space gives an empty frame, not an
    // error.
    for (const char* other : {"other", "reset", "", "UPGRADE "})
        EXPECT_TRUE(PeripheryManager::get_bitmap(other, 5).empty()) << other;
}

TEST_F(Periphery, BitmapAnimationSendsOneFrameEveryTenthOfASecond) {
    client->trigger_bitmap_event("RESET");  // before start: nothing
    start_with_local_service();
    drain();
    const size_t registration = service.received().size();

    client->trigger_bitmap_event("RESET");
    drain();
    EXPECT_EQ(service.received().size(), registration + 1);  // the first frame goes at once
    run_seconds(2.5);
    const size_t halfway = service.received().size() - registration;
    // One frame goes at once and about 25 follow in 2.5 s. The range leaves one frame of play for
    // how the ticks fall.
    EXPECT_GE(halfway, 25u);
    EXPECT_LE(halfway, 27u);
    run_seconds(3);
    std::vector<Received> got = service.received();
    // At 5.5 s the animation is over. It sends 50 frames by default, the last near 4.9 s, and the
    // test stays well below the 30 s of a heartbeat, which would add a request.
    ASSERT_EQ(got.size(), registration + 50);
    run_seconds(1);
    EXPECT_EQ(service.received().size(), registration + 50);  // and no more

    for (size_t c = 0; c < 50; ++c) {
        const json body = got[registration + c].parsed();
        ASSERT_EQ(body["event"], "BITMAP");
        EXPECT_EQ(body["game"], "VESSA");
        EXPECT_EQ(body["data"]["frame"]["excluded-events"], json::parse(R"(["HEALTH"])"));
        EXPECT_EQ(body["data"]["frame"]["bitmap"].size(), 132u);
    }
    // Frames go out in order: key 5 of frame c.
    const std::pair<size_t, int> key5[] = {{0, 0}, {1, 20}, {10, 200}, {13, 4}, {49, 212}};
    for (auto [c, v] : key5)
        EXPECT_EQ(got[registration + c].parsed()["data"]["frame"]["bitmap"][5], json::array({v, v, 255}))
            << "frame " << c;

    // Any other pattern still sends its (empty) frames.
    client->trigger_bitmap_event("sparkle", 2);
    run_seconds(0.5);
    got = service.received();
    ASSERT_EQ(got.size(), registration + 52);
    EXPECT_EQ(got.back().parsed()["data"]["frame"]["bitmap"], json::array());
}
