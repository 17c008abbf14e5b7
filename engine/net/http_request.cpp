/*
 * Wraps an HttpWorker in a scene node. A request goes straight to the worker with the node's
 * current options, and _process polls for the completion each step and turns it into the signal.
 * The worker copies the options when a request starts, so setters affect the next request and not
 * the running one. Bound methods use plain integers and arrays, converted here to the typed forms.
 */
#include "engine/net/http_request.hpp"

#include "engine/core/log.hpp"
#include "engine/net/signal_names.hpp"

namespace engine {

VREGISTER(HTTPRequest)

void HTTPRequest::bind(ClassBuilder<HTTPRequest>& b) {
    b.property("allow_plain_http", &HTTPRequest::get_allow_plain_http, &HTTPRequest::set_allow_plain_http);
    b.property("timeout", &HTTPRequest::get_timeout, &HTTPRequest::set_timeout);
    b.property("body_size_limit", &HTTPRequest::get_body_size_limit, &HTTPRequest::set_body_size_limit);
    // The defaults belong to the last three parameters, headers, method and body; the URL has
    // none.
    b.method("request", &HTTPRequest::request_by_name, {Array(), int64_t(HttpMethod::GET), std::string()});
    b.method("cancel_request", &HTTPRequest::cancel_request);
    b.method("get_http_client_status", &HTTPRequest::get_status_by_name);
    // The argument order must match the emit_signal call in _process.
    b.signal(net::signals::REQUEST_COMPLETED, {"result", "response_code", "headers", "body"});
}

HTTPRequest::HTTPRequest() { set_name("HTTPRequest"); }

// The worker's destructor cancels and joins; nothing is emitted for the dropped request.
HTTPRequest::~HTTPRequest() = default;

void HTTPRequest::set_timeout(double seconds) {
    // A rejected value leaves the previous timeout in force.
    if (seconds <= 0) {
        log::error("HTTPRequest " + get_name() + ": timeout must be above 0 s, got " + std::to_string(seconds));
        return;
    }
    options_.timeout_seconds = seconds;
}

void HTTPRequest::set_body_size_limit(int64_t bytes) {
    // Checked before the cast to size_t, where -1 would turn into an enormous limit.
    if (bytes <= 0) {
        log::error("HTTPRequest " + get_name() + ": body_size_limit must be above 0");
        return;
    }
    options_.body_size_limit = size_t(bytes);
}

Error HTTPRequest::request(const std::string& url, const std::vector<std::string>& headers, HttpMethod method,
                           const std::string& body) {
    return worker_.start(url, headers, method, body, options_);
}

int64_t HTTPRequest::request_by_name(std::string url, Array headers, int64_t method, std::string body) {
    // The range test relies on GET being the first enumerator and HEAD the last: 0 to 4 pass, 5 is
    // refused. A method added after HEAD needs this bound moved.
    if (method < int64_t(HttpMethod::GET) || method > int64_t(HttpMethod::HEAD)) {
        log::error("HTTPRequest " + get_name() + ": unknown method " + std::to_string(method));
        return int64_t(Error::ERR_INVALID_PARAMETER);
    }
    std::vector<std::string> list;
    for (int64_t i = 0; i < headers.size(); ++i) list.push_back(headers[i].to_string());
    return int64_t(request(url, list, HttpMethod(method), body));
}

void HTTPRequest::cancel_request() { worker_.cancel(); }

HTTPRequest::ClientStatus HTTPRequest::get_http_client_status() const {
    // Stays BUSY after the transfer has ended until _process takes the completion.
    return worker_.is_busy() ? ClientStatus::BUSY : ClientStatus::IDLE;
}

void HTTPRequest::_process(double) {
    auto done = worker_.poll();
    if (!done) return;
    Array headers;
    for (const std::string& h : done->headers) headers.push_back(Variant(h));
    // The node is idle again here, so a handler may start the next request at once.
    emit_signal(net::signals::REQUEST_COMPLETED, int64_t(done->result), int64_t(done->status), headers, done->body);
}

}  // namespace engine
