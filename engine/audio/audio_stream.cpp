/*
 * Converts a frame count to seconds, giving 0 when the rate is not positive.
 */
#include "engine/audio/audio_stream.hpp"

namespace engine {

double AudioStream::get_length() const {
    int rate = get_sample_rate();
    return rate > 0 ? double(get_length_frames()) / rate : 0.0;
}

}  // namespace engine
