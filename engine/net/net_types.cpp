/*
 * Registers HTTPRequest by asking for its static class info.
 */
#include "engine/net/net_types.hpp"

#include "engine/net/http_request.hpp"

namespace engine {

void register_net_types() { HTTPRequest::static_class_info(); }

}  // namespace engine
