/*
 * Drives the mixer without a sound card: open() only records the rate and block size, and in
 * realtime mode start() launches a thread that close() later stops and joins.
 */
#include "engine/audio/audio_driver_null.hpp"

#include <chrono>

#include "engine/audio/mixer.hpp"

namespace engine {

AudioDriverNull::~AudioDriverNull() { close(); }

Error AudioDriverNull::open(int mix_rate, int block_frames) {
    rate_ = mix_rate;
    block_ = block_frames;
    return Error::OK;
}

void AudioDriverNull::start(Mixer* mixer) {
    if (!realtime_ || running_) return;
    running_ = true;
    thread_ = std::thread([this, mixer] {
        using clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration<double>(double(block_) / rate_);
        auto next = clock::now();
        while (running_.load(std::memory_order_relaxed)) {
            mixer->mix(nullptr, block_);
            // Steps from the previous deadline rather than from now, so mixing time does not slow
            // the pace; 512 frames at 48000 Hz give about 10.67 ms.
            next += std::chrono::duration_cast<clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    });
}

void AudioDriverNull::close() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

}  // namespace engine
