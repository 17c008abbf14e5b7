#pragma once
#include <cstdint>

namespace engine {

// The decoder state of one playing voice. Created on the main thread (it may allocate and
// parse headers there), then used only by the mixer thread: read() and seek() must not
// allocate or lock for long.
class AudioStreamPlayback {
public:
    virtual ~AudioStreamPlayback() = default;
    // Reads up to `frames` frames as interleaved stereo floats at the stream's own rate
    // (mono is duplicated, extra channels are folded in). Returns the frames read; 0 means the
    // end of the data or a decode error.
    virtual int read(float* stereo, int frames) = 0;
    // Moves the read cursor to `frame` (clamped to the data). False when the decoder cannot.
    virtual bool seek(int64_t frame) = 0;
};

}  // namespace engine
