#pragma once
#include <string>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/variant.hpp"
#include "engine/net/http_worker.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// A node that performs one HTTP request at a time in the background and reports it with
// the signal "request_completed(result, response_code, headers, body)", emitted on the main
// thread from the node's process step (so only while it is in the tree and processing).
// A completion comes for every request that started, whatever its outcome; response_code is
// 0 when no answer came. Freeing the node cancels a running request and joins its worker.
class HTTPRequest : public Node {
    VCLASS(HTTPRequest, Node)
public:
    enum class ClientStatus { IDLE = 0, BUSY = 1 };

    HTTPRequest();
    ~HTTPRequest() override;
    static void bind(ClassBuilder<HTTPRequest>& b);

    // OK when the request started. ERR_BUSY while one is in flight, ERR_INVALID_PARAMETER for
    // a URL that does not parse, ERR_UNAUTHORIZED for a refused scheme or host (plain HTTP
    // needs allow_plain_http and a loopback host). Each refusal is logged with the URL.
    Error request(const std::string& url, const std::vector<std::string>& headers = {},
                  HttpMethod method = HttpMethod::GET, const std::string& body = {});
    // Drops a running request; no completion is emitted for it.
    void cancel_request();
    ClientStatus get_http_client_status() const;

    bool get_allow_plain_http() const { return options_.allow_plain_http; }
    void set_allow_plain_http(bool v) { options_.allow_plain_http = v; }
    // Seconds before a request gives up (result TIMEOUT).
    double get_timeout() const { return options_.timeout_seconds; }
    void set_timeout(double seconds);
    int64_t get_body_size_limit() const { return int64_t(options_.body_size_limit); }
    void set_body_size_limit(int64_t bytes);

    void _process(double delta) override;

private:
    // The by-name form: headers as an array of texts, the method as its number.
    int64_t request_by_name(std::string url, Array headers, int64_t method, std::string body);
    int64_t get_status_by_name() const { return int64_t(get_http_client_status()); }

    HttpWorker worker_;
    HttpOptions options_;
};

}  // namespace engine
