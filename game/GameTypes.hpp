#pragma once

namespace engine {
class Node;
}

namespace game {

// Registers every class of the game with the engine's class registry, so that scene files can
// name them. Start-up, the asset checker and tests call it before loading any scene. Idempotent.
void register_game_types();

// Adds the singletons that belong to the world rather than to the core services (the world
// manager), after the interface; called by add_singletons as its last step.
void add_world_singletons(engine::Node& root);

}  // namespace game
