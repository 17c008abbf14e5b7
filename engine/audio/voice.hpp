#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// One playing stream inside the mixer: its decoder, a short buffer of decoded frames, the
// resampling cursor and the gains in use. Built on the main thread (all allocation happens
// here), handed to the mixer, and handed back to the main thread to be destroyed.
class Voice {
public:
    Voice(uint64_t id, AudioStreamPtr stream, std::unique_ptr<AudioStreamPlayback> playback, int64_t start_frame,
          int mix_rate);

    uint64_t id() const { return id_; }

    // Settings, changed by the mixer as commands arrive.
    float volume = 1.0f;  // linear
    double pitch_scale = 1.0;
    int bus = 0;
    bool paused = false;
    bool positional = false;
    Vector2 position;
    double max_distance = 2000.0;
    double attenuation = 1.0;

    // Adds `frames` output frames into `out` (interleaved stereo), the gains moving linearly
    // from the last block's values to the targets so that volume changes do not click.
    // Returns false once every frame of a non-looping stream has been played.
    bool mix(float* out, int frames, float target_left, float target_right);
    // Moves on by `frames` output frames exactly as mix() would, summing nothing.
    bool advance(int frames);

    // Loop jumps since the last call. The decoder runs a little ahead of what is heard, so a
    // jump is counted up to one buffer (about 20 ms) before the first frame after it plays.
    int take_loops() {
        int n = loops_;
        loops_ = 0;
        return n;
    }
    // True when the decoder failed a seek or produced nothing after a loop jump.
    bool had_error() const { return error_; }

    // Seconds into the stream of the next frame to be heard; written by the mixer after
    // each block, read by the main thread.
    double get_position() const { return position_.load(std::memory_order_relaxed); }

    // Mixer bookkeeping: the voice has ended and waits for its notification to be queued.
    bool done = false;
    // Mixer bookkeeping: it ended by a stop, which reports no finish.
    bool stopped = false;

private:
    static constexpr int CAPACITY = 1024;

    void refill(int64_t first_needed);
    template <bool Write>
    bool walk(float* out, int frames, float target_left, float target_right);

    uint64_t id_;
    AudioStreamPtr stream_;
    std::unique_ptr<AudioStreamPlayback> playback_;
    int stream_rate_;
    double rate_ratio_;
    std::vector<float> buf_;
    std::vector<int64_t> frame_index_;  // source frame of each buffered frame (loops make it jump)
    int64_t buf_len_ = 0;
    double pos_ = 0.0;    // read cursor, in buffered frames
    int64_t cursor_ = 0;  // source frame the decoder reads next
    bool ended_ = false;
    bool just_looped_ = false;
    bool error_ = false;
    int loops_ = 0;
    float gain_l_ = 0.0f;
    float gain_r_ = 0.0f;
    bool gains_set_ = false;
    std::atomic<double> position_{0.0};
};

}  // namespace engine
