/*
 * Exercises HttpWorker without an engine. start() either refuses at once with an Error or accepts
 * the request, whose outcome poll() later hands out a single time; until then the worker stays
 * busy. Most tests put a loopback server on the other end and compare what it received with what
 * the worker returned. Others hold an answer back to test the busy state and destruction, or pass
 * URLs and headers that must be refused before anything is sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/net/http_worker.hpp"
#include "local_server.hpp"
#include "tests/support/temp_dir.hpp"

#if VESSA_TEST_TLS
#include "tests/support/self_signed.hpp"
#endif

using namespace engine;

namespace {

// Polls like the main loop does, with a generous watchdog so a hang fails instead of
// blocking the suite.
HttpResponse wait_for(HttpWorker& w) {
    // 3000 rounds of 5 ms give a request at least 15 seconds.
    for (int i = 0; i < 3000; ++i) {
        // poll() gives a completion away, so the caller must keep the returned response; asking
        // again yields nothing.
        if (auto r = w.poll()) return *r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // ADD_FAILURE records the failure without returning, so it works in a function with a return
    // value; the caller carries on with a default response.
    ADD_FAILURE() << "request never completed";
    return {};
}

// Compares the whole "Name: value" line exactly, including case and the space after the colon.
bool has_header(const HttpResponse& r, const std::string& line) {
    for (const auto& h : r.headers)
        if (h == line) return true;
    return false;
}

HttpOptions local() {
    HttpOptions o;
    o.allow_plain_http = true;
    return o;
}

}  // namespace

TEST(HttpWorker, PostArrivesIntactAndTheAnswerComesBack) {
    LocalServer<> srv;
    std::string got_body, got_type, got_token, got_method;
    srv.server.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        got_body = req.body;
        got_type = req.get_header_value("Content-Type");
        got_token = req.get_header_value("Authorization");
        got_method = req.method;
        res.status = 201;
        res.set_header("X-Reply", "yes");
        res.set_content(req.body, "application/json");
    });
    srv.start();

    const std::string json = R"({"game":"VESSA","event":"HEALTH","data":{"value":3},"text":"\u00e9 | a&b"})";
    HttpWorker w;
    // The query with its trailing & must survive URL handling, while the server still matches the
    // route on /echo alone.
    ASSERT_EQ(w.start(srv.url("/echo?x=1&"), {"Content-Type: application/json", "Authorization: Bearer abc_123"},
                      HttpMethod::POST, json, local()),
              Error::OK);
    EXPECT_TRUE(w.is_busy());
    HttpResponse r = wait_for(w);
    // Taking the completion is what frees the worker.
    EXPECT_FALSE(w.is_busy());
    // SUCCESS is not tied to status 200: the handler answered 201.
    EXPECT_EQ(r.result, HttpResult::SUCCESS);
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, json);
    EXPECT_TRUE(has_header(r, "X-Reply: yes"));
    EXPECT_EQ(got_method, "POST");
    EXPECT_EQ(got_body, json);
    EXPECT_EQ(got_type, "application/json");
    EXPECT_EQ(got_token, "Bearer abc_123");
    EXPECT_FALSE(w.poll().has_value());  // handed out once

    // The worker takes the next request once the last completion is taken.
    ASSERT_EQ(w.start(srv.url("/echo"), {}, HttpMethod::POST, "{}", local()), Error::OK);
    EXPECT_EQ(wait_for(w).body, "{}");
}

TEST(HttpWorker, FailuresAreReported) {
    LocalServer<> srv;
    srv.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    srv.start();
    HttpWorker w;
    ASSERT_EQ(w.start(srv.url("/missing"), {}, HttpMethod::GET, "", local()), Error::OK);
    HttpResponse r = wait_for(w);
    // An answer did arrive, but a 404 counts as a failed request; status and body are still passed
    // on so the caller can read the server's explanation.
    EXPECT_EQ(r.result, HttpResult::REQUEST_FAILED);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "not here");

    // Nobody listens on a port that was just closed.
    std::string closed = srv.url("/");
    srv.stop();
    ASSERT_EQ(w.start(closed, {}, HttpMethod::GET, "", local()), Error::OK);
    r = wait_for(w);
    EXPECT_EQ(r.result, HttpResult::CANT_CONNECT);
    // Status 0 means no HTTP response was received, unlike the 404 above.
    EXPECT_EQ(r.status, 0);
}

TEST(HttpWorker, OneRequestAtATimeAndCancelOnDestruction) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    // Counts requests across the whole test, so the second block waits for 2, not 1.
    int arrived = 0;
    LocalServer<> srv;
    srv.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(m);
        ++arrived;
        // One condition variable serves both directions: the handler announces its arrival, then
        // waits on it for release. notify_all wakes whichever side is waiting, and each rechecks
        // its own predicate.
        cv.notify_all();
        // Waiting gives up the mutex, which lets wait_arrived read the count and the test set
        // release.
        cv.wait(lock, [&] { return release; });
        res.set_content("done", "text/plain");
    });
    srv.start();
    auto wait_arrived = [&](int n) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(15), [&] { return arrived >= n; });
    };

    {
        HttpWorker w;
        ASSERT_EQ(w.start(srv.url("/slow"), {}, HttpMethod::GET, "", local()), Error::OK);
        ASSERT_TRUE(wait_arrived(1));
        log::Capture cap;
        EXPECT_EQ(w.start(srv.url("/slow"), {}, HttpMethod::GET, "", local()), Error::ERR_BUSY);
        EXPECT_TRUE(cap.contains("in flight"));
        EXPECT_FALSE(w.poll().has_value());
        {
            std::lock_guard<std::mutex> lock(m);
            release = true;
        }
        cv.notify_all();
        EXPECT_EQ(wait_for(w).body, "done");
        // Still 1, so the refused second start never reached the server.
        EXPECT_EQ(arrived, 1);
    }
    {
        std::lock_guard<std::mutex> lock(m);
        // Shuts the gate again, so the next request is held without an answer.
        release = false;
    }
    {
        // Freed while the answer is outstanding: the worker aborts and joins.
        HttpWorker w;
        ASSERT_EQ(w.start(srv.url("/slow"), {}, HttpMethod::GET, "", local()), Error::OK);
        // Waiting for the arrival makes sure the destructor at the end of this block meets a
        // request the server already holds, not one still connecting. The gate is still shut, so
        // the destructor has to finish without an answer.
        ASSERT_TRUE(wait_arrived(2));
    }
    {
        std::lock_guard<std::mutex> lock(m);
        // The handler waits without a time limit, so the gate must open before srv is destroyed
        // and joins its thread.
        release = true;
    }
    cv.notify_all();
}

TEST(HttpWorker, RefusedUrlsNeverStart) {
    struct Row {
        const char* url;
        bool allow_plain_http;
        Error expect;
    } rows[] = {
        // Documentation addresses: must be refused before any connection is tried.
        {"http://192.0.2.1/game_event", true, Error::ERR_UNAUTHORIZED},
        {"http://192.0.2.1:80/", false, Error::ERR_UNAUTHORIZED},
        {"http://127.0.0.1@192.0.2.1/", true, Error::ERR_UNAUTHORIZED},
        {"http://localhost.example.com/", true, Error::ERR_UNAUTHORIZED},
        {"http://127.0.0.1.example.com/", true, Error::ERR_UNAUTHORIZED},
        {"http://[2001:db8::1]/", true, Error::ERR_UNAUTHORIZED},
        {"http://127.0.0.1:1234/", false, Error::ERR_UNAUTHORIZED},  // plain HTTP not asked for
        {"ftp://127.0.0.1/", true, Error::ERR_UNAUTHORIZED},
        {"file:///etc/hosts", true, Error::ERR_UNAUTHORIZED},
        {"not a url", true, Error::ERR_INVALID_PARAMETER},
        {"", true, Error::ERR_INVALID_PARAMETER},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.url);
        // A new capture for each row, so the count below covers one refusal and requires exactly
        // one logged line.
        log::Capture cap;
        HttpOptions o;
        o.allow_plain_http = r.allow_plain_http;
        HttpWorker w;
        EXPECT_EQ(w.start(r.url, {}, HttpMethod::POST, "{}", o), r.expect);
        EXPECT_FALSE(w.is_busy());
        EXPECT_FALSE(w.poll().has_value());
        EXPECT_EQ(cap.lines(), 1);
    }

    // Allowed forms (checked only, nothing is sent).
    for (const char* url : {"http://127.0.0.1:51234/bind_game_event", "http://127.8.9.10/", "http://localhost:8080/",
                            "http://[::1]:8080/", "https://192.0.2.1/api/v4/projects/1/issues?a=b&"})
        EXPECT_EQ(HttpWorker::check_url(url, true), Error::OK) << url;
    // HTTPS needs neither the plain HTTP switch nor a loopback host.
    EXPECT_EQ(HttpWorker::check_url("https://192.0.2.1/", false), Error::OK);

    // A line break in a header is refused too.
    HttpWorker w;
    log::Capture cap;
    // Sent as is, the \r\n would end X-A and make X-B a header of its own.
    EXPECT_EQ(w.start("http://127.0.0.1:9/", {"X-A: 1\r\nX-B: 2"}, HttpMethod::GET, "", local()),
              Error::ERR_INVALID_PARAMETER);
    EXPECT_FALSE(w.is_busy());
}

#if VESSA_TEST_TLS
TEST(HttpWorker, HttpsRefusesACertificateTheSystemDoesNotTrust) {
    SelfSigned cert;
    LocalServer<httplib::SSLServer> srv(cert.cert_path.c_str(), cert.key_path.c_str());
    // Checks that the certificate and key loaded, so that a bad server setup is not mistaken for
    // the refusal under test.
    ASSERT_TRUE(srv.server.is_valid());
    bool reached = false;
    srv.server.Post("/issues", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.status = 201;
    });
    srv.start();
    HttpWorker w;
    // Default options suffice for https. The start is accepted because the certificate is not seen
    // until the connection is made.
    ASSERT_EQ(w.start(srv.url("/issues", "https"), {"Authorization: Bearer secret"}, HttpMethod::POST, "{}"),
              Error::OK);
    HttpResponse r = wait_for(w);
    EXPECT_EQ(r.result, HttpResult::TLS_HANDSHAKE_ERROR);
    EXPECT_EQ(r.status, 0);
    // The handshake fails before the request is sent, so the handler, and with it the
    // Authorization header, is never reached.
    EXPECT_FALSE(reached);
}
#endif
