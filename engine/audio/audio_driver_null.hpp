#pragma once
#include <atomic>
#include <thread>

#include "engine/audio/audio_driver.hpp"

namespace engine {

// No sound card: headless runs and tests. Manual by default (the program calls
// AudioServer::mix()); with `realtime` a thread of its own mixes one block per block
// duration and throws the output away, so streams progress as they would on a card.
class AudioDriverNull : public AudioDriver {
public:
    explicit AudioDriverNull(bool realtime = false) : realtime_(realtime) {}
    ~AudioDriverNull() override;
    const char* name() const override { return "null"; }
    Error open(int mix_rate, int block_frames) override;
    void start(Mixer* mixer) override;
    void close() override;
    int get_mix_rate() const override { return rate_; }
    bool is_manual() const override { return !realtime_; }

private:
    bool realtime_;
    int rate_ = 48000;
    int block_ = 512;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace engine
