#pragma once

namespace engine {

// Registers the navigation and path node classes and the resource formats by name.
// The engine calls it at start-up.
void register_nav_types();

}  // namespace engine
