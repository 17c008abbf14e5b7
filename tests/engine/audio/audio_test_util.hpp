/*
 * Supplies the audio tests with sine tones, sound files, raw file access, a period measurement and
 * a server that mixes when asked to. Samples reach the server directly through a stream made in
 * memory, or through a file in the temporary folder that the resource loader reads back. The
 * fixture's mix then returns the output for comparison. Server, loader cache and data roots are
 * shared by the whole process, so the fixture resets them around each test.
 */
#pragma once
#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_formats.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_sample.hpp"
#include "engine/core/resource_loader.hpp"
#include "tests/support/temp_dir.hpp"

namespace audio_test {

using TempDir = ::TempDir;

inline std::vector<float> sine(double freq, int rate, int frames, float amp = 1.0f) {
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) v[size_t(i)] = amp * float(std::sin(2.0 * std::numbers::pi * freq * i / rate));
    return v;
}

// Writes interleaved samples with libsndfile; `format` e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16.
inline bool write_sound(const std::string& path, int format, int rate, int channels, const std::vector<float>& data) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS) {
        double q = 0.6;
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof(q));
    }
    // Counts frames, not floats: 200 values in 2 channels are 100 frames, and the check below
    // expects that number back.
    sf_count_t n = sf_writef_float(f, data.data(), sf_count_t(data.size()) / channels);
    // Closing completes the file, so a caller may load it as soon as this returns.
    sf_close(f);
    return n == sf_count_t(data.size()) / channels;
}

inline bool write_wav(const std::string& path, int rate, int channels, const std::vector<float>& data) {
    return write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, channels, data);
}

inline bool write_ogg(const std::string& path, int rate, int channels, const std::vector<float>& data) {
    return write_sound(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, rate, channels, data);
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Frames from one upward zero crossing to the next, averaged over the whole left channel.
inline double mean_period(const std::vector<float>& stereo) {
    std::vector<size_t> ups;
    for (size_t i = 1; i < stereo.size() / 2; ++i)
        if (stereo[2 * (i - 1)] < 0.0f && stereo[2 * i] >= 0.0f) ups.push_back(i);
    // A single crossing bounds no period. Silence therefore gives 0, which also avoids dividing by
    // zero below.
    if (ups.size() < 2) return 0.0;
    // Crossings at frames 100, 200 and 300 give (300 - 100) / 2 = 100.
    return double(ups.back() - ups.front()) / double(ups.size() - 1);
}

inline engine::AudioStreamPtr tone(double freq, int rate, int frames, float amp = 1.0f) {
    return engine::AudioStreamSample::from_frames(rate, 1, sine(freq, rate, frames, amp));
}

// A fresh null-driver server at 48 kHz, the default bus layout, and a data folder.
class ServerFixture {
public:
    ServerFixture() {
        engine::register_audio_formats();
        engine::ResourceLoader::clear_cache();
        // Tests name their files relative to the temporary folder.
        engine::ResourceLoader::set_data_roots({dir.path()});
        server =
            engine::AudioServer::create(engine::AudioServer::Config{engine::AudioServer::DriverKind::NONE, 48000, 512});
    }
    ~ServerFixture() {
        // The server goes first, while the cache and the folder still exist; `dir` is destroyed
        // after this body has run.
        engine::AudioServer::destroy();
        engine::ResourceLoader::clear_cache();
        engine::ResourceLoader::set_data_roots({});
    }
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;

    // Advances playback by `frames` and returns interleaved stereo, so frame k is at 2k (left) and
    // 2k + 1 (right).
    std::vector<float> mix(int frames) {
        std::vector<float> out(size_t(frames) * 2);
        server->mix(frames, out.data());
        return out;
    }

    TempDir dir;
    engine::AudioServer* server = nullptr;
};

}  // namespace audio_test
