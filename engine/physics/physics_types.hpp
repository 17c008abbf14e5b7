#pragma once

namespace engine {

// Registers the physics node and shape classes by name (scene files use the names).
// The engine calls it at start-up.
void register_physics_types();

}  // namespace engine
