#pragma once
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/error.hpp"

namespace engine {

enum class HttpMethod { GET, POST, PUT, DELETE, HEAD };

// How a request ended. SUCCESS needs an answer below 400; an answer of 400 or more is
// REQUEST_FAILED with its status and body kept.
enum class HttpResult {
    SUCCESS = 0,
    CANT_CONNECT,
    CANT_RESOLVE,
    CONNECTION_ERROR,
    TLS_HANDSHAKE_ERROR,
    NO_RESPONSE,
    BODY_SIZE_LIMIT_EXCEEDED,
    REQUEST_FAILED,
    TIMEOUT,
    CANCELLED,
};
const char* http_result_name(HttpResult r);

struct HttpResponse {
    HttpResult result = HttpResult::REQUEST_FAILED;
    int status = 0;                    // 0 when no answer came
    std::vector<std::string> headers;  // "Name: value", of the final answer
    std::string body;
};

struct HttpOptions {
    // Plain HTTP is refused unless asked for, and even then only to a loopback host
    // (127.0.0.0/8, ::1, localhost).
    bool allow_plain_http = false;
    double timeout_seconds = 10;
    size_t body_size_limit = 16u << 20;
};

// One HTTP request at a time on a worker thread, over libcurl. HTTPS checks the server's
// certificate and host name against the system's store; that is never switched off.
// No redirects are followed. The completion is queued for the main thread, which takes it
// with poll(). Destroying the worker cancels a running request and joins the thread.
class HttpWorker {
public:
    HttpWorker() = default;
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Starts a request. ERR_BUSY while one is in flight or its completion is not taken yet,
    // ERR_INVALID_PARAMETER for a URL that does not parse, ERR_UNAUTHORIZED for a scheme or
    // host that is refused. A refused request never touches the network.
    Error start(const std::string& url, const std::vector<std::string>& headers, HttpMethod method,
                const std::string& body, const HttpOptions& options = {});
    // Busy from start() until poll() has handed out the completion.
    bool is_busy() const { return busy_; }
    // Main thread: the completion of the request, once; nullopt while it runs or when idle.
    std::optional<HttpResponse> poll();
    // Aborts a running request and joins the worker; no completion is handed out.
    void cancel();

    // The check start() applies: OK, or the refusal with a message for the log in `why`.
    static Error check_url(const std::string& url, bool allow_plain_http, std::string* why = nullptr,
                           bool* plain_http = nullptr, bool* loopback = nullptr);

private:
    struct Job {
        std::string url;
        std::vector<std::string> headers;
        HttpMethod method = HttpMethod::GET;
        std::string body;
        bool plain_http = false;
        bool loopback = false;
        HttpOptions options;
    };
    void run(Job job);

    std::thread thread_;
    bool busy_ = false;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;  // guards done_ and multi_
    std::deque<HttpResponse> done_;
    void* multi_ = nullptr;  // the running transfer, for cancel() to wake
};

}  // namespace engine
