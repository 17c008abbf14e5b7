/*
 * Ties audio into the engine's life cycle: types are registered first, then the server is created,
 * and hooks run it each frame and destroy it at shutdown.
 */
#include "engine/audio/audio_module.hpp"

#include "engine/audio/audio_formats.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/audio_stream_player_2d.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

void register_audio_types() {
    register_audio_formats();
    AudioStreamPlayer::static_class_info();
    AudioStreamPlayer2D::static_class_info();
}

AudioServer* start_audio(Engine& engine, const AudioServer::Config& config) {
    register_audio_types();
    AudioServer* server = AudioServer::create(config);
    engine.add_frame_end_hook([](double real_delta) {
        // Looked up each frame, so the hook does nothing once the server is gone.
        if (AudioServer* s = AudioServer::try_get()) {
            // Mixing comes first so that a sound ending in this frame's audio can be reported in
            // the same frame.
            s->advance(real_delta);
            s->flush_notifications();
        }
    });
    engine.add_shutdown_hook([] { AudioServer::destroy(); });
    return server;
}

}  // namespace engine
