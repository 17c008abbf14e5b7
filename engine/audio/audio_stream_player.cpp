/*
 * Forwards play requests, tree entry and notifications to the shared player core, which starts the
 * sound if it can play.
 */
#include "engine/audio/audio_stream_player.hpp"

namespace engine {

VREGISTER(AudioStreamPlayer)

void AudioStreamPlayer::bind(ClassBuilder<AudioStreamPlayer>& b) { bind_stream_player(b); }

void AudioStreamPlayer::play(double from) {
    if (core_.can_play()) core_.start(core_.make_params(from));
}

void AudioStreamPlayer::set_playing(bool on) {
    // Setting true during playback does not restart the sound.
    if (on == is_playing()) return;
    if (on) play();
    else stop();
}

void AudioStreamPlayer::_enter_tree() {
    if (core_.enter_tree()) play();
}

void AudioStreamPlayer::_notification(int what) { core_.notification(what); }

}  // namespace engine
