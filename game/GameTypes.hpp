#pragma once

namespace game {

// Registers every class of the game with the engine's class registry, so that scene files can
// name them. Start-up, the asset checker and tests call it before loading any scene. Idempotent.
void register_game_types();

}  // namespace game
