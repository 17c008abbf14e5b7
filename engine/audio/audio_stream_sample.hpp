#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/error.hpp"

namespace engine {

// A sound decoded in full at load: short effects and voice lines (WAV). Kept at the file's
// own rate and channel count (mono or stereo); the mixer resamples.
class AudioStreamSample : public AudioStream {
public:
    // `frames` is interleaved with `channels` (1 or 2) values per frame.
    static std::shared_ptr<AudioStreamSample> from_frames(int sample_rate, int channels, std::vector<float> frames);
    // Decodes a sound file (any format libsndfile reads). On failure returns null, sets `err`
    // and puts the reason in `message`.
    static std::shared_ptr<AudioStreamSample> load_file(const std::string& file_path, Error& err, std::string& message);

    int get_sample_rate() const override { return rate_; }
    int get_channels() const override { return channels_; }
    int64_t get_length_frames() const override { return int64_t(data_.size()) / channels_; }
    std::unique_ptr<AudioStreamPlayback> instance_playback() const override;

    const std::vector<float>& get_data() const { return data_; }

private:
    int rate_ = 48000;
    int channels_ = 1;
    std::vector<float> data_;
};

}  // namespace engine
