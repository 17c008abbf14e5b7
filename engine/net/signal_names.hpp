#pragma once

// Signal names of the network nodes, shared by their emitters and by code that connects.
namespace engine::net::signals {

// HTTPRequest
inline constexpr const char* REQUEST_COMPLETED = "request_completed";

}  // namespace engine::net::signals
