/*
 * Follows streams from file to output: WAV decoded at load, Ogg kept compressed, both looping from
 * an offset. Files are written into the fixture's folder, loaded by name and played, and the mixed
 * frames are compared with the source samples. Other tests cover a server that measures no levels,
 * damaged files, loading from several threads at once, and bus layouts read from JSON or set
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "audio_test_util.hpp"
#include "engine/audio/audio_stream_ogg.hpp"
#include "engine/core/log.hpp"

using namespace engine;
using namespace audio_test;

namespace {

constexpr int RATE = 48000;

struct Streams : ::testing::Test, ServerFixture {
    void SetUp() override { log::set_level(log::Level::INFO); }
};

TEST_F(Streams, WavIsDecodedAtLoadAndPlaysItsExactSamplesAcrossTheLoop) {
    // 16-bit samples k/32768 come back exactly, so the output can be compared value by value.
    const int len = 800, offset = 300;
    std::vector<float> stereo(size_t(len) * 2);
    for (int i = 0; i < len; ++i) {
        // Left rises and right falls, so swapped or merged channels cannot pass.
        stereo[size_t(2 * i)] = float(i + 1) / 32768.0f;
        stereo[size_t(2 * i + 1)] = -float(i + 1) / 32768.0f;
    }
    ASSERT_TRUE(write_wav(dir.file("ramp.wav"), RATE, 2, stereo));
    auto stream = ResourceLoader::load_as<AudioStreamSample>("ramp.wav");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->get_channels(), 2);
    EXPECT_EQ(stream->get_length_frames(), len);
    EXPECT_EQ(ResourceLoader::load("ramp.wav"), stream);  // one shared copy
    stream->set_loop(true);
    stream->set_loop_offset(double(offset) / RATE);
    server->play(stream);
    // 1600 frames take in the first pass of 800, one full loop of 500 and 300 frames of the next,
    // so the jump is tested twice.
    std::vector<float> out = mix(2 * len);
    for (int k = 0; k < 2 * len; ++k) {
        // Frame 800 maps to 300, frame 1299 to 799, and frame 1300 to 300 + 500 % 500 = 300.
        int src = k < len ? k : offset + (k - len) % (len - offset);
        ASSERT_EQ(out[size_t(2 * k)], stereo[size_t(2 * src)]) << "frame " << k;
        ASSERT_EQ(out[size_t(2 * k + 1)], stereo[size_t(2 * src + 1)]) << "frame " << k;
    }
}

TEST_F(Streams, OggIsStreamedLoopsFromItsOffsetAndFinishesOnceWhenNotLooping) {
    // One second of a 500 Hz tone at 0.5: Vorbis is lossy, so levels are compared loosely.
    ASSERT_TRUE(write_ogg(dir.file("tone.ogg"), RATE, 1, sine(500, RATE, RATE, 0.5f)));
    auto stream = ResourceLoader::load_as<AudioStreamOgg>("tone.ogg");
    ASSERT_NE(stream, nullptr);
    EXPECT_NEAR(stream->get_length(), 1.0, 0.01);
    // Kept compressed: far smaller than the decoded second of float samples.
    EXPECT_LT(stream->get_bytes().size(), size_t(RATE) * sizeof(float) / 4);

    int loops = 0, finishes = 0;
    AudioServer::PlayParams p;
    p.on_event = [&](AudioServer::PlaybackId, AudioServer::PlaybackEvent e) {
        (e == AudioServer::PlaybackEvent::LOOPED ? loops : finishes)++;
    };
    stream->set_loop(true);
    // The looped 0.25 s hold 125 whole periods of 500 Hz, so the wave continues smoothly over the
    // jump and the level stays even.
    stream->set_loop_offset(0.75);
    auto id = server->play(stream, p);
    for (int i = 0; i < 28; ++i) {  // 1.4 s: the end at 1.0 s, then 0.25 s loops
        mix(2400);
        server->flush_notifications();
        EXPECT_NEAR(server->get_bus_levels(0).rms[0], 0.5f / std::sqrt(2.0f), 0.05f) << "at block " << i;
    }
    // The jumps are at 1.0 and 1.25 s; the next would be at 1.5 s, after the 1.4 s mixed.
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(finishes, 0);
    // 1.4 - 1.25 = 0.15 s into the pass that began at 0.75.
    EXPECT_NEAR(server->get_playback_position(id), 0.9, 0.02);  // second pass from 0.75
    server->stop(id);

    // The frames after each jump are the decoded frames at the offset, not merely close.
    std::vector<float> ref(size_t(stream->get_length_frames()) * 2);
    // A decoder of its own, reading from the first frame, gives the reference. It writes stereo
    // pairs though the file is mono, hence the doubled buffer.
    auto dec = stream->instance_playback();
    ASSERT_EQ(dec->read(ref.data(), int(stream->get_length_frames())), int(stream->get_length_frames()));
    const int len = int(stream->get_length_frames()), offset = RATE * 3 / 4;
    stream->set_loop_offset(double(offset) / RATE);
    server->play(stream);
    // One whole pass and three looped ones.
    std::vector<float> out = mix(len + 3 * (len - offset));
    // Starts just before the first end. The step of 7 takes a sample of the frames instead of
    // comparing all of them.
    for (int k = len - 10; k < int(out.size() / 2); k += 7) {
        int src = k < len ? k : offset + (k - len) % (len - offset);
        ASSERT_NEAR(out[size_t(2 * k)], ref[size_t(2 * src)], 1e-6) << "frame " << k;
    }
    server->stop(id);

    stream->set_loop(false);
    p.from_position = 0.5;
    server->play(stream, p);
    // One second is mixed for the half second that is left, so a second report would also be
    // caught.
    for (int i = 0; i < 20; ++i) {
        mix(2400);
        server->flush_notifications();
    }
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(server->get_playback_count(), 0);
}

TEST_F(Streams, WithoutLevelsNothingIsMixedButStreamsMoveOnAsIfHeard) {
    // A resampled, pitched loop with an offset and a short sound that ends: positions, loop
    // and finish reports come out frame for frame as with levels measured.
    ASSERT_TRUE(write_wav(dir.file("loop.wav"), 44100, 1, sine(300, 44100, 3000, 0.5f)));
    ASSERT_TRUE(write_wav(dir.file("blip.wav"), 22050, 2, std::vector<float>(2 * 1500, 0.25f)));
    struct Run {
        std::vector<double> positions;
        std::vector<std::string> events;
        float peak = 0;
    };
    auto run = [&](bool measure) {
        // A new server for each run, so that playback ids start over and the event texts of both
        // runs can be compared.
        AudioServer::destroy();
        server = AudioServer::create(AudioServer::Config{AudioServer::DriverKind::NONE, 48000, 512, measure});
        Run r;
        auto loop = ResourceLoader::load_as<AudioStreamSample>("loop.wav");
        auto blip = ResourceLoader::load_as<AudioStreamSample>("blip.wav");
        loop->set_loop(true);
        loop->set_loop_offset(0.02);
        AudioServer::PlayParams p;
        p.pitch_scale = 1.3;
        p.on_event = [&](AudioServer::PlaybackId id, AudioServer::PlaybackEvent e) {
            // Holds the id as well as the kind, so the comparison covers which sound reported and
            // in what order.
            r.events.push_back(std::to_string(id) + (e == AudioServer::PlaybackEvent::LOOPED ? " loop" : " end"));
        };
        const auto a = server->play(loop, p);
        p.pitch_scale = 0.9;
        const auto b = server->play(blip, p);
        for (int i = 0; i < 40; ++i) {
            // Block lengths run from 700 to 1207 frames, so loop points and ends fall at ever
            // different places within a block.
            server->mix(700 + 13 * i);
            server->flush_notifications();
            r.positions.push_back(server->get_playback_position(a));
            // -1 marks a finished sound, which records the block in which it ended as well.
            r.positions.push_back(server->is_playing(b) ? server->get_playback_position(b) : -1.0);
            r.peak = std::max(r.peak, server->get_bus_levels(0).peak[0]);
        }
        return r;
    };
    const Run heard = run(true), unheard = run(false);
    // Exact equality on doubles: skipping the mixing must advance a stream by the very same
    // arithmetic.
    EXPECT_EQ(unheard.positions, heard.positions);
    EXPECT_EQ(unheard.events, heard.events);
    // Guards against two runs that agree because nothing happened. About 45500 stream frames are
    // consumed and a pass from the offset is 2118 long, so some twenty loops are expected.
    EXPECT_GT(std::count(heard.events.begin(), heard.events.end(), "1 loop"), 3);
    EXPECT_EQ(std::count(heard.events.begin(), heard.events.end(), "2 end"), 1);
    EXPECT_GT(heard.peak, 0.2f);
    EXPECT_EQ(unheard.peak, 0.0f);
}

TEST_F(Streams, BadFilesGiveAClearErrorAndSilence) {
    ASSERT_TRUE(write_ogg(dir.file("good.ogg"), RATE, 2, std::vector<float>(size_t(RATE) * 2, 0.25f)));
    std::string ogg = read_bytes(dir.file("good.ogg"));
    // The cases below cut pieces from this file, which needs enough bytes for the short cut to
    // differ from the whole.
    ASSERT_GT(ogg.size(), 200u);
    ASSERT_TRUE(write_wav(dir.file("good.wav"), RATE, 1, std::vector<float>(100, 0.25f)));
    std::string wav = read_bytes(dir.file("good.wav"));

    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    };
    // `reason` is text the log must contain in addition to the file's name.
    const Case cases[] = {
        {"text.wav", "this is not a sound", "text.wav"},
        {"text.ogg", "this is not a sound either", "not an Ogg file"},
        {"empty.ogg", "", "empty file"},
        {"cut.ogg", ogg.substr(0, ogg.size() / 2), "truncated Ogg"},
        {"headers_only.ogg", ogg.substr(0, 60), "truncated Ogg"},
        {"wav_named.ogg", wav, "not an Ogg file"},
        {"no_file.wav", "", "Resource not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The last case has to find no file at all, so nothing is written for it.
        if (std::string(c.file) != "no_file.wav") write_bytes(dir.file(c.file), c.bytes);
        log::Capture cap;
        Error err = Error::OK;
        ResourcePtr res = ResourceLoader::load(c.file, &err);
        EXPECT_EQ(res, nullptr);
        EXPECT_NE(err, Error::OK);
        EXPECT_TRUE(cap.contains(c.reason)) << cap.text();
        EXPECT_TRUE(cap.contains(c.file)) << cap.text();
        // The failed load gave null and the cast keeps it null, so this also checks that playing
        // no stream is refused without a crash.
        EXPECT_EQ(server->play(std::dynamic_pointer_cast<AudioStream>(res)), AudioServer::INVALID_PLAYBACK);
        mix(1024);
        EXPECT_EQ(server->get_bus_levels(0).peak[0], 0.0f);
    }
    // A stream with no frames at all plays nothing and finishes, even when asked to loop.
    auto empty = AudioStreamSample::from_frames(RATE, 1, {});
    // A pass of zero frames would never advance, so looping cannot be honoured here; the sound has
    // to end instead.
    empty->set_loop(true);
    int finishes = 0;
    AudioServer::PlayParams p;
    p.on_event = [&](AudioServer::PlaybackId, AudioServer::PlaybackEvent) { ++finishes; };
    server->play(empty, p);
    mix(1024);
    server->flush_notifications();
    EXPECT_EQ(finishes, 1);
}

TEST_F(Streams, WorkerThreadsShareTheCacheWithTheMainThread) {
    const int files = 6;
    for (int i = 0; i < files; ++i) {
        std::string name = "music/t" + std::to_string(i) + (i % 2 ? ".ogg" : ".wav");
        std::filesystem::create_directories(dir.file("music"));
        auto data = sine(200.0 + 50 * i, RATE, RATE / 4, 0.3f);
        ASSERT_TRUE(i % 2 ? write_ogg(dir.file(name), RATE, 1, data) : write_wav(dir.file(name), RATE, 1, data));
    }
    // One list per worker, created before the threads start. Each thread appends to its own list,
    // so no lock is needed.
    std::vector<std::vector<ResourcePtr>> got(4);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            // All workers ask for the same files in the same order, which makes them likely to
            // request one file at the same moment.
            for (int i = 0; i < files; ++i)
                got[size_t(w)].push_back(
                    ResourceLoader::load("music/t" + std::to_string(i) + (i % 2 ? ".ogg" : ".wav")));
        });
    // The lists are read only after every worker has ended.
    for (auto& t : workers) t.join();
    for (int i = 0; i < files; ++i) {
        ResourcePtr main = ResourceLoader::load("music/t" + std::to_string(i) + (i % 2 ? ".ogg" : ".wav"));
        ASSERT_NE(main, nullptr);
        // Pointer equality: each file became one object, however many threads asked for it.
        for (int w = 0; w < 4; ++w) EXPECT_EQ(got[size_t(w)][size_t(i)], main);
        EXPECT_NE(server->play(std::dynamic_pointer_cast<AudioStream>(main)), AudioServer::INVALID_PLAYBACK);
    }
    mix(2048);
    // One tone peaks at 0.3, so a level above 0.5 needs several of the six streams sounding
    // together.
    EXPECT_GT(server->get_bus_levels(0).peak[0], 0.5f);
}

TEST_F(Streams, BusLayoutsLoadFromDataAndBadOnesAreRefusedOrRepaired) {
    write_bytes(dir.file("buses.json"), R"({"buses": [
        {"name": "Master", "volume_db": -3, "effects": [{"type": "reverb", "enabled": true, "wet": 0.2}]},
        {"name": "Voice", "send": "Master", "mute": true},
        {"name": "Ambience", "send": "Voice", "effects": [{"type": "low_pass", "cutoff_hz": 300, "resonance": 2}]}
    ]})");
    ASSERT_EQ(server->load_bus_layout("buses.json"), Error::OK);
    EXPECT_EQ(server->get_bus_count(), 3);
    EXPECT_EQ(server->get_bus_index("Ambience"), 2);
    EXPECT_DOUBLE_EQ(server->get_bus_volume_db(0), -3.0);
    EXPECT_TRUE(server->is_bus_mute(1));
    EXPECT_TRUE(server->is_bus_effect_enabled(0, 0));
    EXPECT_DOUBLE_EQ(server->get_bus_effect_param(0, 0, "wet"), 0.2);
    EXPECT_DOUBLE_EQ(server->get_bus_effect_param(2, 0, "cutoff_hz"), 300.0);
    // Ambience sends to Voice, which is bus 1.
    EXPECT_EQ(server->get_bus_layout().send_index(2), 1);
    // Ambience goes through the muted Voice bus: nothing reaches the master.
    AudioServer::PlayParams p;
    p.bus = 2;
    server->play(tone(100, RATE, RATE), p);
    mix(2048);
    // The 100 Hz tone lies below the 300 Hz cutoff and passes the bus's own filter; the mute acts
    // further down the chain.
    EXPECT_GT(server->get_bus_levels(2).peak[0], 0.5f);
    EXPECT_EQ(server->get_bus_levels(0).peak[0], 0.0f);

    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {"[1, 2]", "\"buses\" array"},
        {R"({"buses": [{"name": "M", "effects": [{"type": "chorus"}]}]})", "unknown effect type \"chorus\""},
        {R"({"buses": [{"name": "M", "effects": [{"type": "reverb", "cutoff_hz": 1}]}]})", "bad reverb parameter"},
        {R"({"buses": [{"name": "M", "effects": {}}]})", "not an array"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        write_bytes(dir.file("bad.json"), b.text);
        log::Capture cap;
        // A bad file is refused as a whole, with a message that names the cause.
        EXPECT_NE(server->load_bus_layout("bad.json"), Error::OK);
        EXPECT_TRUE(cap.contains(b.message)) << cap.text();
        EXPECT_EQ(server->get_bus_count(), 3);  // the layout in use stays
    }

    // Sends must go to an earlier bus; names must be unique.
    AudioBusLayout l;
    l.buses = {{"Master", 0, false, false, "", {}},
               {"A", 0, false, false, "B", {}},
               {"B", 0, false, false, "Master", {}},
               {"B", 0, false, false, "Nowhere", {}}};
    log::Capture cap;
    // A layout set directly is repaired, not refused: A's send to the later bus B goes to Master,
    // and the second B is renamed.
    server->set_bus_layout(l);
    EXPECT_EQ(server->get_bus_layout().send_index(1), 0);
    EXPECT_EQ(server->get_bus_name(3), "B2");
    EXPECT_TRUE(cap.contains("bus A cannot send to \"B\""));
    // An empty layout is replaced by the default one with its three buses.
    server->set_bus_layout(AudioBusLayout{});
    EXPECT_EQ(server->get_bus_count(), 3);
    EXPECT_EQ(server->get_bus_name(2), AudioBusLayout::EFFECTS);
}

}  // namespace
