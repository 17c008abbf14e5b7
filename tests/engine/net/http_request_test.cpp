/*
 * Runs an HTTPRequest node in an engine that the test steps by hand, against a loopback server on
 * its own thread. The fixture's route echoes each POST and counts it, while a handler on
 * request_completed records the signal's arguments and the thread it ran on. A test starts a
 * request, steps ticks until enough records exist, then checks them against the server's count.
 * Refusals come back from request() itself, while a failed connection arrives later through the
 * signal.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/net/http_request.hpp"
#include "engine/net/net_types.hpp"
#include "engine/scene/engine.hpp"
#include "local_server.hpp"

using namespace engine;

namespace {

struct Completion {
    int64_t result = -1, code = -1;
    Array headers;
    std::string body;
    std::thread::id thread;
};

class HttpRequestNode : public ::testing::Test {
protected:
    // Runs once the members, the engine included, are built, and before SetUp adds the node.
    HttpRequestNode() { register_net_types(); }
    void SetUp() override {
        srv.server.Post("/game_event", [this](const httplib::Request& req, httplib::Response& res) {
            ++posts;
            // The body is pasted in unquoted, so it must be JSON itself: {"n":1} comes back as
            // {"echo":{"n":1}}.
            res.set_content("{\"echo\":" + req.body + "}", "application/json");
        });
        srv.start();
        http = tree.get_root()->add_new<HTTPRequest>("Request");
        http->set_allow_plain_http(true);
        http->connect_fn("request_completed", http, [this](const Variant* args, int argc) {
            // A failed ASSERT leaves only this lambda: nothing is recorded, and run_until then
            // reports the shortfall.
            ASSERT_EQ(argc, 4);
            completions.push_back({args[0].to_int(), args[1].to_int(), args[2].to_array(), args[3].to_string(),
                                   std::this_thread::get_id()});
        });
    }
    // Frames run until the completion arrives; the bound only stops a hang.
    void run_until(size_t count) {
        for (int i = 0; i < 3000 && completions.size() < count; ++i) {
            eng.step_ticks(1);
            if (completions.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Equality also fails when more completions than expected have arrived.
        ASSERT_EQ(completions.size(), count) << "request never completed";
    }
    // Declared before the engine, so it is destroyed after it and outlives the node.
    LocalServer<> srv;
    int posts = 0;
    Engine eng;
    SceneTree& tree = eng.tree();
    HTTPRequest* http = nullptr;
    std::vector<Completion> completions;
};

}  // namespace

TEST_F(HttpRequestNode, CompletesOnTheMainThreadAndGoesIdle) {
    EXPECT_EQ(http->get_http_client_status(), HTTPRequest::ClientStatus::IDLE);
    ASSERT_EQ(http->request(srv.url("/game_event"), {"Content-Type: application/json"}, HttpMethod::POST,
                            R"({"game":"VESSA"})"),
              Error::OK);
    EXPECT_EQ(http->get_http_client_status(), HTTPRequest::ClientStatus::BUSY);
    log::Capture cap;
    // The refused call must leave the first request alone, which is why posts is still 1 at the
    // end.
    EXPECT_EQ(http->request(srv.url("/game_event"), {}, HttpMethod::POST, "{}"), Error::ERR_BUSY);
    run_until(1);
    const Completion& c = completions[0];
    EXPECT_EQ(c.result, int64_t(HttpResult::SUCCESS));
    EXPECT_EQ(c.code, 200);
    EXPECT_EQ(c.body, R"({"echo":{"game":"VESSA"}})");
    EXPECT_TRUE(c.headers.has(Variant("Content-Type: application/json")));
    EXPECT_EQ(c.thread, std::this_thread::get_id());
    EXPECT_EQ(http->get_http_client_status(), HTTPRequest::ClientStatus::IDLE);
    EXPECT_EQ(posts, 1);
}

TEST_F(HttpRequestNode, HandlerMayChainTheNextRequestByName) {
    // A queue of requests drained one per completion, as a client with a buffer does.
    std::vector<std::string> pending = {"{\"n\":2}", "{\"n\":3}"};
    // Connected beside the fixture's recorder. It starts a request from within a completion, so
    // the node must already accept a new one when it emits, or the call would give ERR_BUSY.
    http->connect_fn("request_completed", http, [&](const Variant*, int) {
        if (pending.empty()) return;
        Variant err = http->call("request", srv.url("/game_event"), Array{Variant("Content-Type: application/json")},
                                 int64_t(HttpMethod::POST), pending.front());
        EXPECT_EQ(err.to_int(), int64_t(Error::OK));
        pending.erase(pending.begin());
    });
    ASSERT_EQ(
        http->call("request", srv.url("/game_event"), Array(), int64_t(HttpMethod::POST), std::string("{\"n\":1}"))
            .to_int(),
        int64_t(Error::OK));
    // One direct request plus two from pending; the third completion finds pending empty and ends
    // the chain.
    run_until(3);
    EXPECT_EQ(completions[0].body, "{\"echo\":{\"n\":1}}");
    EXPECT_EQ(completions[2].body, "{\"echo\":{\"n\":3}}");
    EXPECT_EQ(posts, 3);
}

TEST_F(HttpRequestNode, RefusalsAndFailuresAreReported) {
    log::Capture cap;
    http->set_allow_plain_http(false);
    EXPECT_EQ(http->request(srv.url("/game_event"), {}, HttpMethod::POST, "{}"), Error::ERR_UNAUTHORIZED);
    http->set_allow_plain_http(true);
    // Plain HTTP is allowed again here, but only for loopback hosts.
    EXPECT_EQ(http->request("http://192.0.2.1/game_event", {}, HttpMethod::POST, "{}"), Error::ERR_UNAUTHORIZED);
    EXPECT_EQ(http->get_http_client_status(), HTTPRequest::ClientStatus::IDLE);
    EXPECT_TRUE(cap.contains("192.0.2.1"));
    eng.step_ticks(3);
    EXPECT_TRUE(completions.empty());  // nothing started, nothing completes
    EXPECT_EQ(posts, 0);

    std::string closed = srv.url("/game_event");
    srv.stop();
    // Starting succeeds because connecting happens later; the failure comes through the signal
    // with code 0, as no response was received.
    ASSERT_EQ(http->request(closed, {}, HttpMethod::POST, "{}"), Error::OK);
    run_until(1);
    EXPECT_EQ(completions[0].result, int64_t(HttpResult::CANT_CONNECT));
    EXPECT_EQ(completions[0].code, 0);
}

TEST_F(HttpRequestNode, FreeingTheNodeCancelsTheRequest) {
    // The request goes to a server that accepts but never answers in time.
    LocalServer<> slow;
    bool release = false;
    std::mutex m;
    std::condition_variable cv;
    slow.server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
        res.set_content("late", "text/plain");
    });
    slow.start();
    ASSERT_EQ(http->request(slow.url("/")), Error::OK);
    eng.step_ticks(2);
    // Taken before the free, since http dangles afterwards and only the handle can still be asked.
    Handle<HTTPRequest> handle(http);
    http->queue_free();
    eng.step_ticks(1);  // freed here; its worker is joined
    EXPECT_FALSE(handle.is_valid());
    EXPECT_TRUE(completions.empty());
    {
        std::lock_guard<std::mutex> lock(m);
        // Set under the mutex so the handler cannot miss the change between testing release and
        // going to sleep.
        release = true;
    }
    cv.notify_all();
}
