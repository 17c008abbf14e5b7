#pragma once
#include "engine/audio/audio_server.hpp"

namespace engine {

class Engine;

// Registers the player classes and the "wav" and "ogg" loaders. Idempotent.
void register_audio_types();

// Engine start-up: registers the types, creates the audio server, and hooks it into the
// main loop: at the end of every frame a manual null driver mixes the frame's real (unscaled)
// seconds, then the mixer's reports are delivered (the players' "finished"). The server is
// destroyed when the engine shuts down.
AudioServer* start_audio(Engine& engine, const AudioServer::Config& config);

}  // namespace engine
