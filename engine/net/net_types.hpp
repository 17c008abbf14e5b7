#pragma once

namespace engine {

// Registers the net module's node classes (HTTPRequest). Idempotent; the engine start-up
// calls it.
void register_net_types();

}  // namespace engine
