/*
 * Keeps fully decoded sound as interleaved floats and plays it back through separate cursors.
 * load_file() decodes through libsndfile, folds more than two channels down to stereo and passes
 * the result to from_frames(), which settles rate, channel count and length. instance_playback()
 * returns a playback that shares the sample but has its own position, so several can read one
 * buffer.
 */
#include "engine/audio/audio_stream_sample.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

class SamplePlayback : public AudioStreamPlayback {
public:
    explicit SamplePlayback(std::shared_ptr<const AudioStreamSample> s) : stream_(std::move(s)) {}

    // Output is stereo even for a mono source, so `out` needs room for 2 * frames floats. With
    // 1000 frames in all and the cursor at 900, a request for 256 returns 100 and the next returns
    // 0, leaving `out` untouched.
    int read(float* out, int frames) override {
        const auto& d = stream_->get_data();
        const int ch = stream_->get_channels();
        int64_t total = int64_t(d.size()) / ch;
        int n = int(std::min<int64_t>(frames, total - cursor_));
        if (n <= 0) return 0;
        const float* src = d.data() + cursor_ * ch;
        if (ch == 2) {
            std::memcpy(out, src, sizeof(float) * 2 * size_t(n));
        } else {
            for (int i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = src[i];
        }
        cursor_ += n;
        return n;
    }

    // A target outside the sample lands on the nearest end: of 1000 frames, 2000 becomes 1000,
    // where read() returns 0.
    bool seek(int64_t frame) override {
        int64_t total = stream_->get_length_frames();
        cursor_ = std::clamp<int64_t>(frame, 0, total);
        return true;
    }

private:
    std::shared_ptr<const AudioStreamSample> stream_;
    int64_t cursor_ = 0;
};

}  // namespace

std::shared_ptr<AudioStreamSample> AudioStreamSample::from_frames(int sample_rate, int channels,
                                                                  std::vector<float> frames) {
    auto s = std::make_shared<AudioStreamSample>();
    s->rate_ = sample_rate > 0 ? sample_rate : 48000;
    s->channels_ = channels == 2 ? 2 : 1;
    // Drops a trailing partial frame: 7 stereo values become 6, which is 3 frames.
    frames.resize(frames.size() - frames.size() % size_t(s->channels_));
    s->data_ = std::move(frames);
    return s;
}

std::shared_ptr<AudioStreamSample> AudioStreamSample::load_file(const std::string& file_path, Error& err,
                                                                std::string& message) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file_path.c_str(), SFM_READ, &info);
    if (!f) {
        err = Error::ERR_FILE_UNRECOGNIZED;
        message = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0 || info.frames > (int64_t(1) << 31)) {
        sf_close(f);
        err = Error::ERR_FILE_CORRUPT;
        message = "bad channel count, rate or length";
        return nullptr;
    }
    std::vector<float> raw(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = raw.empty() ? 0 : sf_readf_float(f, raw.data(), info.frames);
    sf_close(f);
    if (got < info.frames) {
        // A short read means the data chunk promised more than the file holds.
        err = Error::ERR_FILE_CORRUPT;
        message = "truncated sample data";
        return nullptr;
    }
    std::vector<float> data;
    int out_ch = info.channels == 1 ? 1 : 2;
    if (info.channels <= 2) {
        data = std::move(raw);
    } else {
        // Fold extra channels into both sides at half level.
        data.resize(size_t(info.frames) * 2);
        // A frame of 0.2, 0.4, 0.6, 0.2 gives 0.2 + 0.3 + 0.1 = 0.6 left and 0.8 right. Sums above
        // 1 are not clamped here.
        for (sf_count_t i = 0; i < info.frames; ++i) {
            const float* fr = raw.data() + i * info.channels;
            float l = fr[0], r = fr[1];
            for (int c = 2; c < info.channels; ++c) {
                l += 0.5f * fr[c];
                r += 0.5f * fr[c];
            }
            data[size_t(i) * 2] = l;
            data[size_t(i) * 2 + 1] = r;
        }
    }
    err = Error::OK;
    return from_frames(info.samplerate, out_ch, std::move(data));
}

std::unique_ptr<AudioStreamPlayback> AudioStreamSample::instance_playback() const {
    // shared_from_this() needs a sample already owned by a shared_ptr, as from_frames() creates
    // it.
    return std::make_unique<SamplePlayback>(std::static_pointer_cast<const AudioStreamSample>(shared_from_this()));
}

}  // namespace engine
