// Mixing cost of a busy scene: 32 voices over the three buses with every effect on.
// Prints `name value` lines.
#include <sndfile.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_ogg.hpp"
#include "engine/audio/audio_stream_sample.hpp"

using namespace engine;

namespace {

// Counts the processor time of the calling thread only, so time spent waiting or preempted is left
// out, as is work done on other threads. 2 s and 500000000 ns give 2.5.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A chord with some noise, so the encoder and the filters see realistic material.
std::vector<float> music(int rate, int channels, double seconds, double base) {
    // The fraction of a frame is cut off: 44100 Hz for 2.5 s gives 110250 frames, or 220500 floats
    // in stereo.
    size_t frames = size_t(rate * seconds);
    std::vector<float> v(frames * size_t(channels));
    // The fixed seed makes the material identical from run to run, which keeps the figures
    // comparable. The unsigned arithmetic below may wrap freely.
    unsigned noise = 12345;
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        double s = 0.2 * std::sin(2 * std::numbers::pi * base * t) +
                   0.15 * std::sin(2 * std::numbers::pi * base * 1.5 * t) +
                   0.1 * std::sin(2 * std::numbers::pi * base * 2.01 * t);
        for (int c = 0; c < channels; ++c) {
            // Advancing once per channel gives left and right different noise over the same tone.
            noise = noise * 1664525u + 1013904223u;
            // Samples are interleaved: frame 3, channel 1 of a stereo buffer is index 7. The shift
            // leaves 24 bits, so the noise stays within 0.01 either way and the sum within about
            // 0.46, clear of full scale.
            v[i * size_t(channels) + size_t(c)] = float(s + 0.02 * (double(noise >> 8) / double(1 << 24) - 0.5));
        }
    }
    return v;
}

std::shared_ptr<AudioStreamOgg> make_ogg(const std::string& path, int rate, double seconds, double base) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return nullptr;
    auto data = music(rate, 2, seconds, base);
    // The length is in frames, not floats, hence the division by the two channels.
    sf_writef_float(f, data.data(), sf_count_t(data.size() / 2));
    // The file must be closed before it is loaded below, since closing writes out what the encoder
    // still holds.
    sf_close(f);
    Error err;
    std::string why;
    auto s = AudioStreamOgg::load_file(path, err, why);
    if (!s) std::fprintf(stderr, "mixer_bench: %s: %s\n", path.c_str(), why.c_str());
    return s;
}

}  // namespace

int main() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vessa-mixbench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string, and the real name can be
    // copied only afterwards.
    if (!mkdtemp(tmpl.data())) return 1;
    const std::string dir = tmpl;

    AudioServer* server = AudioServer::create({AudioServer::DriverKind::NONE, 48000, 512});
    const int rate = server->get_mix_rate();
    for (int bus = 0; bus < server->get_bus_count(); ++bus)
        for (int e = 0; e < server->get_bus_effect_count(bus); ++e) server->set_bus_effect_enabled(bus, e, true);
    server->set_bus_volume_db(1, -20);
    server->set_bus_volume_db(2, -10);

    // 8 music layers (Ogg, stereo, 44.1 kHz: resampled), short loops so the measured
    // second includes loop jumps inside the compressed streams.
    std::vector<AudioStreamPtr> streams;
    for (int i = 0; i < 8; ++i) {
        auto s = make_ogg(dir + "/layer" + std::to_string(i) + ".ogg", 44100, 2.5, 110.0 * (1 + i % 4));
        if (!s) return 1;
        s->set_loop(true);
        // Offsets run from 0.5 to 1.2 s within 2.5 s streams.
        s->set_loop_offset(0.5 + 0.1 * i);
        streams.push_back(s);
    }
    // 24 effects (decoded samples, mono and stereo, 44.1 and 48 kHz), a third looping, the
    // rest long enough to last the run; pitches from 0.7 to 1.6.
    for (int i = 0; i < 24; ++i) {
        int r = i % 2 ? 44100 : 48000;
        int ch = i % 3 == 0 ? 2 : 1;
        // Every third sample lasts 1 s and loops. The others last 12 s, enough even at pitch 1.6,
        // where 5.2 s of mixing uses up about 8.3 s.
        auto s = AudioStreamSample::from_frames(r, ch, music(r, ch, i % 3 == 1 ? 1.0 : 12.0, 200.0 + 37 * i));
        s->set_loop(i % 3 == 1);
        streams.push_back(s);
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        AudioServer::PlayParams p;
        // Here i counts all streams, so the effects start at 8. Streams 10, 15, 20, 25 and 30 go
        // to bus 0 and the other effects to bus 2.
        p.bus = i < 8 ? 1 : (i % 5 == 0 ? 0 : 2);
        // The remainder picks one of seven pitches 0.15 apart: stream 10 has remainder 3 and plays
        // at 1.15.
        p.pitch_scale = i < 8 ? 1.0 : 0.7 + 0.9 * double(i % 7) / 6.0;
        p.volume_db = -6;
        p.positional = i % 4 == 3;
        p.position = {double(i) * 40.0, 100.0};
        p.max_distance = 2000;
        server->play(streams[i], p);
    }

    // A fifth of a second is mixed untimed, which keeps first-use costs out of the figure.
    server->mix(rate / 5);  // warm up
    server->flush_notifications();
    const int seconds = 5;
    double t0 = thread_cpu_seconds();
    for (int s = 0; s < seconds; ++s) server->mix(rate);
    double t1 = thread_cpu_seconds();
    server->flush_notifications();
    int playing = server->get_playback_count();

    // Processor seconds per second of audio: 0.05 s spent on the 5 s mixed would print 1.000.
    std::printf("mix_32_voices_core_percent %.3f\n", (t1 - t0) / seconds * 100.0);
    std::printf("mix_32_voices_still_playing %d\n", playing);

    AudioServer::destroy();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // Fewer than the 8 + 24 voices started would mean that the figure timed a lighter load, so the
    // run then fails.
    return playing == 32 ? 0 : 1;
}
