#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_stream_playback.hpp"
#include "engine/core/resource.hpp"

namespace engine {

// Sound data shared by its players: a decoded sample (WAV) or a compressed stream (Ogg).
// `loop` and `loop_offset` belong to the stream, as the music relies on: playback always
// starts where it is asked to (0 by default) and, when looping, jumps back to the loop
// offset at the end. They may be changed while the stream plays; the mixer reads them at
// the end of the data.
class AudioStream : public Resource {
public:
    const char* resource_kind() const override { return "AudioStream"; }

    void set_loop(bool loop) { loop_.store(loop, std::memory_order_relaxed); }
    bool get_loop() const { return loop_.load(std::memory_order_relaxed); }
    // Seconds from the start of the stream; negative values count as 0.
    void set_loop_offset(double seconds) { loop_offset_.store(seconds < 0 ? 0 : seconds, std::memory_order_relaxed); }
    double get_loop_offset() const { return loop_offset_.load(std::memory_order_relaxed); }

    virtual int get_sample_rate() const = 0;
    virtual int get_channels() const = 0;
    virtual int64_t get_length_frames() const = 0;
    // Length in seconds.
    double get_length() const;

    // A fresh decoder positioned at the start. Main thread or loader threads only.
    virtual std::unique_ptr<AudioStreamPlayback> instance_playback() const = 0;

private:
    std::atomic<bool> loop_{false};
    std::atomic<double> loop_offset_{0.0};
};

using AudioStreamPtr = std::shared_ptr<AudioStream>;

}  // namespace engine
