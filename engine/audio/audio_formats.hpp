#pragma once

namespace engine {

// Registers the "wav" (decoded at load) and "ogg" (streamed) loaders with ResourceLoader.
// Called once by the engine start-up; calling it again is harmless.
void register_audio_formats();

}  // namespace engine
