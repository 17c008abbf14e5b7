#pragma once
#include <cstdint>

#include "engine/audio/audio_driver.hpp"

namespace engine {

// The sound card through SDL: SDL's audio thread calls the mixer for each buffer.
class AudioDriverSdl : public AudioDriver {
public:
    ~AudioDriverSdl() override;
    const char* name() const override { return "sdl"; }
    Error open(int mix_rate, int block_frames) override;
    void start(Mixer* mixer) override;
    void close() override;
    int get_mix_rate() const override { return rate_; }

private:
    static void callback(void* user, uint8_t* stream, int len);

    uint32_t device_ = 0;
    int rate_ = 0;
    bool subsystem_ = false;
    Mixer* mixer_ = nullptr;
};

}  // namespace engine
