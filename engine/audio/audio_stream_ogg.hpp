#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/error.hpp"

namespace engine {

// A compressed stream (Ogg Vorbis) kept as the file's bytes in memory and decoded a little
// at a time while it plays, so a three-minute track costs its file size, not its PCM size.
// Each playback has its own decoder over the shared bytes.
class AudioStreamOgg : public AudioStream {
public:
    // Checks the page structure (a file cut short is refused, not played in part) and the
    // stream headers. On failure returns null, sets `err` and puts the reason in `message`.
    static std::shared_ptr<AudioStreamOgg> from_bytes(std::vector<uint8_t> bytes, Error& err, std::string& message);
    static std::shared_ptr<AudioStreamOgg> load_file(const std::string& file_path, Error& err, std::string& message);

    int get_sample_rate() const override { return rate_; }
    int get_channels() const override { return channels_; }
    int64_t get_length_frames() const override { return frames_; }
    std::unique_ptr<AudioStreamPlayback> instance_playback() const override;

    const std::vector<uint8_t>& get_bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int rate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
};

}  // namespace engine
