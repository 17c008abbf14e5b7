/*
 * Checks the mixer from the outside: sounds are played on a server, a known number of frames is
 * mixed, and the output, bus levels, positions or events are compared with values worked out by
 * hand. Most cases drive the server manually, so time advances by exactly the frames asked for and
 * nothing depends on the clock. Events are counted after flush_notifications has been called. The
 * last two tests let a driver mix on its own thread and therefore poll with a time limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio_test_util.hpp"
#include "engine/core/log.hpp"

using namespace engine;
using namespace audio_test;

namespace {

constexpr int RATE = 48000;
// Positions in the default bus layout; both other buses feed Master.
constexpr int MASTER = 0, MUSIC = 1, EFFECTS = 2;

// GoogleTest builds a new object for each test, so volumes, effects and voices do not carry over
// from one test to another.
struct Mixing : ::testing::Test, ServerFixture {};

TEST_F(Mixing, BusVolumesInDecibelsScaleTheToneAndChainIntoMaster) {
    struct Case {
        const char* name;
        double master_db, music_db, voice_db;
        bool mute_music;
        float music_peak, master_peak;
    };
    // Gain is 10^(dB / 20), so -6 dB is 0.501 and two such steps in a row are 0.251. A bus's
    // levels include its own volume but not that of the bus it feeds: "master -20 dB" reads 1.0 on
    // Music and 0.1 on Master.
    const Case cases[] = {
        {"unity", 0, 0, 0, false, 1.0f, 1.0f},
        {"music -6 dB", 0, -6, 0, false, 0.501f, 0.501f},
        {"voice -6 dB", 0, 0, -6, false, 0.501f, 0.501f},
        {"music and master -6 dB", -6, -6, 0, false, 0.501f, 0.251f},
        {"master -20 dB", -20, 0, 0, false, 1.0f, 0.1f},
        {"-80 dB is silence", 0, -80, 0, false, 0.0f, 0.0f},
        {"muted music", 0, 0, 0, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->set_bus_volume_db(MASTER, c.master_db);
        server->set_bus_volume_db(MUSIC, c.music_db);
        server->set_bus_mute(MUSIC, c.mute_music);
        AudioServer::PlayParams p;
        p.bus = MUSIC;
        p.volume_db = c.voice_db;
        // 375 Hz at 48 kHz has a period of 128 frames, so frame 32 falls exactly on the crest and
        // the measured peak is the full amplitude.
        auto id = server->play(tone(375.0, RATE, RATE), p);
        mix(2048);  // past the gain ramps
        mix(4096);
        AudioBusLevels music = server->get_bus_levels(MUSIC), master = server->get_bus_levels(MASTER);
        EXPECT_NEAR(music.peak[0], c.music_peak, 0.01f);
        EXPECT_NEAR(music.peak[1], c.music_peak, 0.01f);
        EXPECT_NEAR(master.peak[0], c.master_peak, 0.01f);
        // The RMS of a sine is its peak over the square root of 2: a peak of 0.501 gives 0.354.
        EXPECT_NEAR(master.rms[0], c.master_peak / std::sqrt(2.0f), 0.01f);
        EXPECT_FLOAT_EQ(server->get_bus_levels(EFFECTS).peak[0], 0.0f);
        EXPECT_DOUBLE_EQ(server->get_bus_volume_db(MUSIC), c.music_db);
        // The tone lasts 48000 frames and a case mixes 6144, so without this the voice would sound
        // on into the next case.
        server->stop(id);
        server->set_bus_mute(MUSIC, false);
    }
}

// Compares the level that leaves the effects bus with the level of the tone played into it. A
// ratio of 1 means the filter left the tone alone.
TEST_F(Mixing, LowPassLowersAHighToneButNotALowOne) {
    struct Case {
        double freq;
        bool enabled, bypass;
        float min_ratio, max_ratio;
    };
    // The default cutoff sits between the two tones.
    const Case cases[] = {
        {100, true, false, 0.95f, 1.05f},
        {8000, true, false, 0.0f, 0.05f},
        {8000, false, false, 0.99f, 1.01f},
        {8000, true, true, 0.99f, 1.01f},
    };
    // The cases address the filter by slot number, so the test stops here if slot 0 holds
    // something else.
    ASSERT_EQ(server->get_bus_effect_kind(EFFECTS, 0), AudioEffectKind::LOW_PASS);
    EXPECT_FALSE(server->is_bus_effect_enabled(EFFECTS, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " Hz enabled " << c.enabled << " bypass " << c.bypass);
        server->set_bus_effect_enabled(EFFECTS, 0, c.enabled);
        server->set_bus_bypass_effects(EFFECTS, c.bypass);
        AudioServer::PlayParams p;
        p.bus = EFFECTS;
        auto id = server->play(tone(c.freq, RATE, RATE, 0.5f), p);
        // Lets the filter settle, so that its start is not part of the measurement.
        mix(4096);
        // 4800 frames hold whole periods of both tones, 10 at 100 Hz and 800 at 8000 Hz, so no
        // partial period skews the RMS.
        mix(4800);
        float ratio = server->get_bus_levels(EFFECTS).rms[0] / (0.5f / std::sqrt(2.0f));
        EXPECT_GE(ratio, c.min_ratio);
        EXPECT_LE(ratio, c.max_ratio);
        server->stop(id);
    }
    // The last case had the filter enabled and bypassed at once: bypassing a bus leaves the
    // enabled flag of its effects as it was.
    EXPECT_TRUE(server->is_bus_effect_enabled(EFFECTS, 0));
    EXPECT_TRUE(server->is_bus_bypassing_effects(EFFECTS));
}

TEST_F(Mixing, ReverbOnMasterLeavesATailAfterTheSoundEnds) {
    ASSERT_EQ(server->get_bus_effect_kind(MASTER, 1), AudioEffectKind::REVERB);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "reverb on" : "reverb off");
        server->set_bus_effect_enabled(MASTER, 1, on);
        server->play(tone(440, RATE, RATE / 10));  // 0.1 s
        // Consumes the sound to its last frame. The next call then holds no direct sound, and a
        // level measured there can come from the reverb alone.
        mix(RATE / 10);
        mix(RATE / 20);  // 50 ms after the end
        float tail = server->get_bus_levels(MASTER).peak[0];
        if (on) EXPECT_GT(tail, 0.01f);
        else EXPECT_EQ(tail, 0.0f);
        server->set_bus_effect_enabled(MASTER, 1, false);
        mix(RATE);
    }
    // An out-of-range value is accepted and clamped, while an unknown parameter name is an error.
    EXPECT_EQ(server->set_bus_effect_param(MASTER, 1, "room_size", 2.0), Error::OK);
    EXPECT_DOUBLE_EQ(server->get_bus_effect_param(MASTER, 1, "room_size"), 1.0);  // clamped
    log::Capture cap;
    EXPECT_EQ(server->set_bus_effect_param(MASTER, 1, "cutoff_hz", 100), Error::ERR_INVALID_PARAMETER);
    // The results of these two calls are not looked at; a bad effect or bus index is observed
    // through the log.
    server->set_bus_effect_enabled(MASTER, 5, true);
    server->set_bus_volume_db(7, 0);
    EXPECT_TRUE(cap.contains("no parameter cutoff_hz"));
    EXPECT_TRUE(cap.contains("has no effect 5"));
    EXPECT_TRUE(cap.contains("no bus 7"));
}

TEST_F(Mixing, LoopJumpsBackToTheOffsetAndTheNextSampleIsTheOneThere) {
    // A ramp makes every sample distinct, so the output shows exactly where playback is.
    const int len = 1000, offset = 250;
    std::vector<float> ramp(len);
    // The values start at 1/1024, so no sample can be mistaken for silence, and division by a
    // power of two is exact in float, which allows the equality checks below.
    for (int i = 0; i < len; ++i) ramp[size_t(i)] = float(i + 1) / 1024.0f;
    auto stream = AudioStreamSample::from_frames(RATE, 1, ramp);
    stream->set_loop(true);
    stream->set_loop_offset(double(offset) / RATE);
    int loops = 0, finishes = 0;
    AudioServer::PlayParams p;
    p.on_event = [&](AudioServer::PlaybackId, AudioServer::PlaybackEvent e) {
        (e == AudioServer::PlaybackEvent::LOOPED ? loops : finishes)++;
    };
    auto id = server->play(stream, p);
    std::vector<float> out = mix(2600);
    server->flush_notifications();
    for (int k = 0; k < 2600; ++k) {
        // The first pass plays frames 0..999, later ones 250..999. Output frame 1749 is source
        // frame 999, and 1750 is 250 + 750 % 750 = 250 again.
        int src = k < len ? k : offset + (k - len) % (len - offset);
        ASSERT_EQ(out[size_t(2 * k)], ramp[size_t(src)]) << "output frame " << k;
        ASSERT_EQ(out[size_t(2 * k + 1)], ramp[size_t(src)]) << "output frame " << k;
    }
    // The jumps happen at output frames 1000, 1750 and 2500.
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(finishes, 0);
    EXPECT_TRUE(server->is_playing(id));
    // 2600 frames in: 1000 + 750 + 750 leaves 100 frames into the third pass from the offset.
    EXPECT_NEAR(server->get_playback_position(id), double(offset + 100) / RATE, 1.0 / RATE);
}

TEST_F(Mixing, PitchAndStreamRateSetThePeriod) {
    struct Case {
        int stream_rate;
        double pitch;
        double period;  // output frames
    };
    // 480 Hz at 48 kHz is a 100-frame period; a stream at half the mix rate is resampled.
    const Case cases[] = {{48000, 1.0, 100}, {48000, 2.0, 50}, {48000, 0.5, 200}, {24000, 1.0, 100}, {24000, 2.0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stream_rate << " Hz stream, pitch " << c.pitch);
        AudioServer::PlayParams p;
        p.pitch_scale = c.pitch;
        // Two seconds of stream last one second at pitch 2, well beyond the 0.2 s mixed here, so
        // the tone cannot run out during the measurement.
        auto id = server->play(tone(480.0, c.stream_rate, c.stream_rate * 2), p);
        // A crossing is located to within one frame. In the slowest case, 200 frames per period,
        // that error is spread over 46 periods and moves the mean by about 0.02.
        EXPECT_NEAR(mean_period(mix(9600)), c.period, 0.05);
        server->stop(id);
    }
    // A pitch change while playing reaches the mixer too.
    auto id = server->play(tone(480.0, RATE, RATE * 2));
    mix(512);
    server->set_playback_pitch_scale(id, 2.0);
    // Measured from the first frame after the change. One period left at 100 frames would shift
    // the mean by 50 / 190, about 0.26, and fail.
    EXPECT_NEAR(mean_period(mix(9600)), 50.0, 0.05);
}

TEST_F(Mixing, AStreamThatEndsReportsExactlyOneFinish) {
    std::vector<AudioServer::PlaybackId> finished;
    AudioServer::PlayParams p;
    p.on_event = [&](AudioServer::PlaybackId id, AudioServer::PlaybackEvent e) {
        if (e == AudioServer::PlaybackEvent::FINISHED) finished.push_back(id);
    };
    auto ends = server->play(tone(440, RATE, 3000), p);
    auto stopped = server->play(tone(440, RATE, 3000), p);
    // The lambda works on a copy of `p`, so the faster pitch applies to this voice alone.
    auto fast = server->play(tone(440, RATE, 3000), [&] {
        auto q = p;
        q.pitch_scale = 3.0;  // ends after about 1000 output frames
        return q;
    }());
    EXPECT_TRUE(server->is_playing(ends));
    // The fastest voice needs about 1000 frames, so all three are still sounding when one of them
    // is stopped.
    mix(700);
    server->stop(stopped);
    EXPECT_FALSE(server->is_playing(stopped));
    // 10000 frames go far past the last end at 3000, so a repeated report would have time to show
    // up.
    for (int i = 0; i < 20; ++i) {
        mix(500);
        server->flush_notifications();
    }
    ASSERT_EQ(finished.size(), 2u);
    // The pitched voice ends first although it was started last. The stopped voice is absent, for
    // stopping is not finishing.
    EXPECT_EQ(finished[0], fast);
    EXPECT_EQ(finished[1], ends);
    EXPECT_FALSE(server->is_playing(ends));
    EXPECT_EQ(server->get_playback_count(), 0);
    EXPECT_EQ(server->get_bus_levels(MASTER).peak[0], 0.0f);

    // A finish handler may start the next sound at once.
    int chained = 0;
    AudioServer::PlayParams q;
    q.on_event = [&](AudioServer::PlaybackId, AudioServer::PlaybackEvent) {
        // `q` is captured by reference, so each new sound gets this same handler. Both `q` and
        // `chained` have to outlive the flushes below.
        if (++chained < 3) server->play(tone(440, RATE, 600), q);
    };
    server->play(tone(440, RATE, 600), q);
    // Each 600-frame sound takes two blocks of 512, and its successor starts at the flush after
    // the second, so three sounds are over after six of the ten blocks.
    for (int i = 0; i < 10; ++i) {
        mix(512);
        server->flush_notifications();
    }
    EXPECT_EQ(chained, 3);
}

TEST_F(Mixing, PositionalVoicesFadeWithDistanceAndPanWithXOffset) {
    struct Case {
        Vector2 pos;
        double max_distance, attenuation;
        float left, right;
    };
    // Distance gain is (1 - d / max)^attenuation, and 0 from the maximum on: 1000 of 2000 gives
    // 0.5, or 0.25 with exponent 2. The last two cases use exponent 0, which takes distance out
    // and shows panning alone. The far side drops to 1 - 0.75 * |x| / 192, so 96 to the left
    // leaves 0.625 on the right.
    const Case cases[] = {
        {{0, 0}, 2000, 1, 1.0f, 1.0f},      {{0, 500}, 2000, 1, 0.75f, 0.75f}, {{0, 1000}, 2000, 1, 0.5f, 0.5f},
        {{0, 1000}, 2000, 2, 0.25f, 0.25f}, {{0, -2000}, 2000, 1, 0.0f, 0.0f}, {{0, 3000}, 2000, 1, 0.0f, 0.0f},
        {{192, 0}, 2000, 0, 0.25f, 1.0f},   {{-96, 0}, 2000, 0, 1.0f, 0.625f},
    };
    server->set_listener_position({100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.pos.x << "," << c.pos.y << " exponent " << c.attenuation);
        AudioServer::PlayParams p;
        p.positional = true;
        // The listener is away from the origin, so a mixer that used the absolute position instead
        // of the offset would fail.
        p.position = Vector2(100, 100) + c.pos;
        p.max_distance = c.max_distance;
        p.attenuation = c.attenuation;
        auto id = server->play(tone(375.0, RATE, RATE), p);
        mix(2048);
        AudioBusLevels l = server->get_bus_levels(MASTER);
        EXPECT_NEAR(l.peak[0], c.left, 0.01f);
        EXPECT_NEAR(l.peak[1], c.right, 0.01f);
        server->stop(id);
    }
    // Moving the listener (the camera) away silences a playing voice.
    AudioServer::PlayParams p;
    p.positional = true;
    p.position = {100, 100};
    p.max_distance = 400;
    server->play(tone(375.0, RATE, RATE), p);
    mix(1024);
    // Now 500 away, beyond the maximum of 400.
    server->set_listener_position({100, 600});
    mix(512);  // the gain ramps down over one block
    mix(2048);
    EXPECT_EQ(server->get_bus_levels(MASTER).peak[0], 0.0f);
}

TEST_F(Mixing, ChangesWhilePlayingReachTheMixer) {
    auto id = server->play(tone(375.0, RATE, RATE * 2));
    mix(1024);
    server->set_playback_volume_db(id, -6.0);
    mix(512);
    mix(1024);
    EXPECT_NEAR(server->get_bus_levels(MASTER).peak[0], 0.501f, 0.01f);
    server->set_playback_bus(id, EFFECTS);
    mix(1024);  // a bus change takes effect at the next block, without a ramp
    EXPECT_NEAR(server->get_bus_levels(EFFECTS).peak[0], 0.501f, 0.01f);
    EXPECT_EQ(server->get_bus_levels(MUSIC).peak[0], 0.0f);

    server->set_playback_paused(id, true);
    // Read after pausing, so the comparison after 4800 more frames has to match exactly.
    double at = server->get_playback_position(id);
    mix(4800);
    EXPECT_EQ(server->get_playback_position(id), at);
    EXPECT_EQ(server->get_bus_levels(MASTER).peak[0], 0.0f);
    EXPECT_TRUE(server->is_playing(id));
    server->set_playback_paused(id, false);
    mix(4800);
    // 4800 frames are 0.1 s: playback resumes where it was held and does not skip the paused time.
    EXPECT_NEAR(server->get_playback_position(id), at + 0.1, 1.0 / RATE);

    auto late = server->play(tone(375.0, RATE, RATE * 2), [] {
        AudioServer::PlayParams p;
        p.from_position = 1.5;
        return p;
    }());
    // The start position is already reported before anything has been mixed.
    EXPECT_DOUBLE_EQ(server->get_playback_position(late), 1.5);
    mix(4800);
    EXPECT_NEAR(server->get_playback_position(late), 1.6, 1.0 / RATE);
}

TEST(AudioServerThreads, TheRealtimeNullDriverMixesOnItsOwnThread) {
    AudioServer* server = AudioServer::create({AudioServer::DriverKind::NONE_REALTIME, 48000, 256});
    ASSERT_NE(server, nullptr);
    // A plain int, read by the loop below without a lock. This relies on handlers running inside
    // flush_notifications on the calling thread, not on the mixing thread.
    int finished = 0;
    AudioServer::PlayParams p;
    p.on_event = [&](AudioServer::PlaybackId, AudioServer::PlaybackEvent e) {
        finished += e == AudioServer::PlaybackEvent::FINISHED;
    };
    for (int i = 0; i < 8; ++i) server->play(tone(440, RATE, 2400), p);  // 50 ms each
    // Volume and effect changes race the mixing thread on purpose.
    for (int i = 0; i < 400 && finished < 8; ++i) {
        server->set_bus_volume_db(0, -double(i % 10));
        server->set_bus_effect_enabled(0, 1, i % 2 == 0);
        server->flush_notifications();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finished, 8);
    {
        log::Capture cap;
        // Mixing by hand belongs to the manual driver; on a server that drives itself the call is
        // answered with a log message.
        server->mix(512);
        EXPECT_TRUE(cap.contains("manual null driver"));
    }
    AudioServer::destroy();
    EXPECT_EQ(AudioServer::try_get(), nullptr);
}

TEST(AudioServerThreads, TheSdlDriverMixesInItsCallback) {
    // SDL's silent driver runs the real device thread and callback without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioServer* server = AudioServer::create({AudioServer::DriverKind::SDL, 44100, 512});
    ASSERT_NE(server, nullptr);
    EXPECT_STREQ(server->get_driver_name(), "sdl");
    int finished = 0;
    AudioServer::PlayParams p;
    p.on_event = [&](AudioServer::PlaybackId, AudioServer::PlaybackEvent) { ++finished; };
    // The length follows the rate the server reports, which keeps the tone at 50 ms whatever that
    // rate is.
    server->play(tone(440, server->get_mix_rate(), server->get_mix_rate() / 20), p);
    for (int i = 0; i < 400 && finished == 0; ++i) {
        server->flush_notifications();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(finished, 1);
    AudioServer::destroy();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
