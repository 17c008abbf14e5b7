/*
 * Runs one HTTP transfer at a time on its own thread and hands the result back through a queue.
 * start() validates the URL and headers, copies everything into a Job and launches run(), which
 * drives libcurl and queues one HttpResponse; poll() takes it and joins the thread. done_ and
 * multi_ are shared under mutex_, and cancel_ is atomic. busy_ has no guard: the worker thread
 * never touches it, so start(), poll(), cancel() and is_busy() belong on one thread.
 */
#include "engine/net/http_worker.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"

namespace engine {

namespace {

// Shared by all workers, because libcurl's global set-up is per process and not per transfer.
std::once_flag g_curl_once;

// A numeric IPv4 address in dotted-quad form whose first byte is 127. The URL parser has
// already turned other numeric spellings ("127.1", "0x7f.0.0.1") into this form.
bool is_ipv4_loopback(const std::string& host) {
    auto parts = str::split(host, ".");
    if (parts.size() != 4) return false;
    for (const std::string& p : parts) {
        // Also keeps std::stoi below from throwing: it sees one to three digits and nothing else.
        if (p.empty() || p.size() > 3 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        if (std::stoi(p) > 255) return false;
    }
    return parts[0] == "127";
}

// Names must match whole, so "localhost.example.com" does not count. IPv6 is accepted with or
// without the brackets a URL puts around it.
bool is_loopback_host(std::string host) {
    host = str::to_lower(host);
    return host == "localhost" || host == "[::1]" || host == "::1" || is_ipv4_loopback(host);
}

// Lets unique_ptr release the parsed URL on every return path of check_url.
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// libcurl allocates the text, so it is copied and then released with curl_free. A part that is
// absent comes back as an empty string.
std::string url_part(CURLU* u, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string s(text);
    curl_free(text);
    return s;
}

// What the libcurl callbacks share with run(). It lives on run()'s stack for the whole transfer,
// and run() fills it by position, so the field order matters.
struct Transfer {
    HttpResponse* response;
    size_t limit;
    bool too_big = false;
    const std::atomic<bool>* cancel;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // A chunk that would pass the limit is refused whole: with a limit of 10 and 8 bytes held, 3
    // more abort and the body stays at 8, while 2 more still fit.
    if (t->response->body.size() + n > t->limit) {
        t->too_big = true;
        return 0;  // aborts the transfer
    }
    t->response->body.append(data, n);
    return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // A status line starts the headers of a new answer (after "100 Continue", say).
    if (str::begins_with(line, "HTTP/")) t->response->headers.clear();
    else if (!line.empty()) t->response->headers.push_back(line);
    // The full count goes back although the line break was trimmed; any other number makes libcurl
    // abort the transfer.
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

HttpResult result_of(CURLcode code, bool too_big) {
    switch (code) {
        case CURLE_OK: return HttpResult::SUCCESS;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpResult::CANT_RESOLVE;
        case CURLE_COULDNT_CONNECT: return HttpResult::CANT_CONNECT;
        case CURLE_OPERATION_TIMEDOUT: return HttpResult::TIMEOUT;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return HttpResult::TLS_HANDSHAKE_ERROR;
        case CURLE_GOT_NOTHING: return HttpResult::NO_RESPONSE;
        // on_body's refusal reaches libcurl as a plain write error; the flag tells the size limit
        // apart from other write failures.
        case CURLE_WRITE_ERROR: return too_big ? HttpResult::BODY_SIZE_LIMIT_EXCEEDED : HttpResult::REQUEST_FAILED;
        case CURLE_ABORTED_BY_CALLBACK: return HttpResult::CANCELLED;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR: return HttpResult::CONNECTION_ERROR;
        default: return HttpResult::REQUEST_FAILED;
    }
}

}  // namespace

// There is no default label, so a compiler can warn when a new enumerator lacks a text. The last
// return covers values outside the enum.
const char* http_result_name(HttpResult r) {
    switch (r) {
        case HttpResult::SUCCESS: return "success";
        case HttpResult::CANT_CONNECT: return "can't connect";
        case HttpResult::CANT_RESOLVE: return "can't resolve";
        case HttpResult::CONNECTION_ERROR: return "connection error";
        case HttpResult::TLS_HANDSHAKE_ERROR: return "TLS handshake error";
        case HttpResult::NO_RESPONSE: return "no response";
        case HttpResult::BODY_SIZE_LIMIT_EXCEEDED: return "body size limit exceeded";
        case HttpResult::REQUEST_FAILED: return "request failed";
        case HttpResult::TIMEOUT: return "timeout";
        case HttpResult::CANCELLED: return "cancelled";
    }
    return "unknown";
}

HttpWorker::~HttpWorker() { cancel(); }

// Checks run in the order syntax, scheme, host, then the plain HTTP rules. `why` is written only
// on a refusal. The two flags are written once scheme and host have passed, so they are also set
// when a plain HTTP rule refuses the URL afterwards.
Error HttpWorker::check_url(const std::string& url, bool allow_plain_http, std::string* why, bool* plain_http,
                            bool* loopback) {
    auto say = [&](std::string msg) {
        if (why) *why = std::move(msg);
    };
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    // With flags 0 the parser demands an explicit scheme, so "example.com/a" fails here.
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        say("not a valid URL");
        return Error::ERR_INVALID_PARAMETER;
    }
    std::string scheme = str::to_lower(url_part(u.get(), CURLUPART_SCHEME));
    if (scheme != "https" && scheme != "http") {
        say("scheme \"" + scheme + "\" is not allowed (https only)");
        return Error::ERR_UNAUTHORIZED;
    }
    std::string host = url_part(u.get(), CURLUPART_HOST);
    if (host.empty()) {
        say("the URL names no host");
        return Error::ERR_INVALID_PARAMETER;
    }
    if (plain_http) *plain_http = scheme == "http";
    if (loopback) *loopback = is_loopback_host(host);
    if (scheme == "https") return Error::OK;
    if (!allow_plain_http) {
        say("plain HTTP is refused unless allow_plain_http is set");
        return Error::ERR_UNAUTHORIZED;
    }
    if (!is_loopback_host(host)) {
        say("plain HTTP is allowed only to a loopback host, not \"" + host + "\"");
        return Error::ERR_UNAUTHORIZED;
    }
    return Error::OK;
}

Error HttpWorker::start(const std::string& url, const std::vector<std::string>& headers, HttpMethod method,
                        const std::string& body, const HttpOptions& options) {
    // Still set after the transfer has ended until poll() or cancel() clears it, so an untaken
    // completion blocks the next request.
    if (busy_) {
        log::warning("HttpWorker: a request is already in flight; " + url + " not sent");
        return Error::ERR_BUSY;
    }
    std::string why;
    bool plain = false, loopback = false;
    Error err = check_url(url, options.allow_plain_http, &why, &plain, &loopback);
    if (err != Error::OK) {
        log::error("HttpWorker: refused " + url + ": " + why);
        return err;
    }
    for (const std::string& h : headers) {
        // A line break inside a header would smuggle in headers of its own.
        if (h.find_first_of("\r\n") != std::string::npos) {
            log::error("HttpWorker: refused " + url + ": a header holds a line break");
            return Error::ERR_INVALID_PARAMETER;
        }
    }
    std::call_once(g_curl_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    // Assigning to a std::thread that is still joinable would call std::terminate.
    if (thread_.joinable()) thread_.join();  // a cancelled or handed-out run
    Job job{url, headers, method, body, plain, loopback, options};
    // cancel() leaves the flag set, so it is reset before the thread exists; otherwise the new run
    // would abort at once.
    cancel_ = false;
    busy_ = true;
    // The thread owns its Job, so the caller's strings may go away. `this` stays valid because the
    // destructor joins through cancel().
    thread_ = std::thread([this, job = std::move(job)]() mutable { run(std::move(job)); });
    return Error::OK;
}

void HttpWorker::run(Job job) {
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        // Even this failure is queued as a completion; without one, busy_ would stay set and the
        // caller would wait for an answer that never comes.
        response.result = HttpResult::REQUEST_FAILED;
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(response));
        return;
    }
    Transfer t{&response, job.options.body_size_limit, false, &cancel_};
    curl_slist* header_list = nullptr;
    for (const std::string& h : job.headers) header_list = curl_slist_append(header_list, h.c_str());
    // No "100 Continue" round trip for larger bodies.
    header_list = curl_slist_append(header_list, "Expect:");

    // The floor gives at least 1 ms, since libcurl reads 0 as no timeout: 10 s becomes 10000,
    // 0.0004 s becomes 1.
    long timeout_ms = static_cast<long>(std::max(job.options.timeout_seconds, 0.001) * 1000.0);
    const char* protocol = job.plain_http ? "http" : "https";
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    // Holds libcurl to the one scheme that check_url approved.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocol);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocol);
    // A redirect is delivered as the answer itself: a 302 ends as SUCCESS with its headers for the
    // caller to read.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which would be unsound on a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Loopback traffic never goes through a proxy from the environment: the address was
    // checked as local, and a proxy would carry it off the machine.
    if (job.loopback) curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // libcurl keeps only the pointer, so the list is freed after the transfer, near the end of
    // run().
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    // The progress callback is off by default; without this, on_progress would not be called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

    switch (job.method) {
        case HttpMethod::GET: curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L); break;
        case HttpMethod::HEAD: curl_easy_setopt(curl, CURLOPT_NOBODY, 1L); break;
        case HttpMethod::POST:
        case HttpMethod::PUT:
        case HttpMethod::DELETE:
            // POSTFIELDS does not copy, so job.body must outlive the transfer. The explicit size
            // lets the body hold zero bytes. Setting it selects POST; PUT and DELETE then replace
            // only the verb.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
            if (job.method == HttpMethod::PUT) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            if (job.method == HttpMethod::DELETE) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
    }

    // The multi interface lets cancel() wake the transfer at once instead of waiting for
    // the next progress callback.
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, curl);
    {
        // Published under the lock so that cancel() can wake this transfer. A cancel that came
        // earlier found no handle to wake, but the loop below still sees cancel_.
        std::lock_guard<std::mutex> lock(mutex_);
        multi_ = multi;
    }
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!finished) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        // The only transfer has ended; its result is in the message queue. CURLE_GOT_NOTHING
        // stands if no message is found.
        if (running == 0) {
            int left = 0;
            code = CURLE_GOT_NOTHING;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE) code = msg->data.result;
            finished = true;
            break;
        }
        if (cancel_) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Sleeps until there is socket activity, a wakeup or 1000 ms have passed. A wakeup sent
        // just before this call still ends it at once, so a cancel falling between the check above
        // and here is not lost.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    {
        // Withdrawn before the handle is destroyed, so cancel() cannot wake a freed one.
        std::lock_guard<std::mutex> lock(mutex_);
        multi_ = nullptr;
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.result = result_of(code, t.too_big);
    // libcurl reports a 404 as a completed transfer; it becomes REQUEST_FAILED here, with status
    // 404 and the body kept.
    if (response.result == HttpResult::SUCCESS && response.status >= 400) response.result = HttpResult::REQUEST_FAILED;
    curl_slist_free_all(header_list);
    curl_easy_cleanup(curl);

    std::lock_guard<std::mutex> lock(mutex_);
    done_.push_back(std::move(response));
}

std::optional<HttpResponse> HttpWorker::poll() {
    std::optional<HttpResponse> out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Returns before the join, so polling a running request does not block the caller.
        if (done_.empty()) return std::nullopt;
        out = std::move(done_.front());
        done_.pop_front();
    }
    // The worker queued its completion as its last step; joining waits at most for it to return.
    if (thread_.joinable()) thread_.join();
    busy_ = false;
    return out;
}

void HttpWorker::cancel() {
    // Set before the wakeup, so the woken loop finds it and stops.
    cancel_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
    // Joined without holding the mutex: run() needs it to withdraw multi_ and queue its result,
    // and would deadlock otherwise.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // An aborted run still queues a response; it is dropped here, after the join, when no more can
    // arrive.
    done_.clear();
    busy_ = false;
}

}  // namespace engine
