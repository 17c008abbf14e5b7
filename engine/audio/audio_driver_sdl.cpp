/*
 * Connects the mixer to a sound card through SDL. open() acquires the audio subsystem and a device
 * that starts out paused, start() hands over the mixer and unpauses, and from then on SDL's thread
 * pulls each buffer through callback(). close() undoes this in reverse and can be repeated, which
 * the destructor relies on.
 */
#include "engine/audio/audio_driver_sdl.hpp"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/audio/mixer.hpp"
#include "engine/core/log.hpp"

namespace engine {

AudioDriverSdl::~AudioDriverSdl() { close(); }

Error AudioDriverSdl::open(int mix_rate, int block_frames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning(std::string("audio: SDL audio unavailable: ") + SDL_GetError());
        return Error::ERR_UNAVAILABLE;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = mix_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(block_frames);
    want.callback = &AudioDriverSdl::callback;
    want.userdata = this;
    // Float stereo is what the mixer makes; SDL converts if the card wants otherwise. The
    // rate may differ: the mixer then runs at the card's rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        log::warning(std::string("audio: cannot open an audio device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return Error::ERR_CANT_CREATE;
    }
    rate_ = have.freq;
    return Error::OK;
}

void AudioDriverSdl::start(Mixer* mixer) {
    if (device_ == 0) return;
    // The lock keeps the callback from running while the pointer changes.
    SDL_LockAudioDevice(device_);
    mixer_ = mixer;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void AudioDriverSdl::close() {
    if (device_ != 0) {
        // Closing waits for a running callback to return.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    // Cleared only once the device is closed, since the callback reads it without a lock of its
    // own.
    mixer_ = nullptr;
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void AudioDriverSdl::callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<AudioDriverSdl*>(user);
    // `len` is in bytes and a stereo float frame takes 8, so 4096 bytes are 512 frames.
    int frames = len / int(2 * sizeof(float));
    if (!self->mixer_) {
        std::memset(stream, 0, size_t(len));
        return;
    }
    self->mixer_->mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
