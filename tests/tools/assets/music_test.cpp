#include <gtest/gtest.h>

#include <cmath>

#include "audio_analysis.hpp"
#include "tools/assetgen/manifest.hpp"
#include "tools/assetgen/music.hpp"

namespace {

// The largest step a loop joint may take, full scale being 1. A click is a step well above
// what the music does between two neighbouring samples; the generated music moves by at most
// a few hundredths there.
constexpr double CLICK = 0.05;

std::vector<assetgen::Output> music_outputs() {
    assetgen::Manifest m = assetgen::load_manifests(std::string(VESSA_SOURCE_ASSET_DIR) + "/manifests");
    std::vector<assetgen::Output> out;
    for (const auto& o : m.outputs)
        if (std::holds_alternative<assetgen::MusicLayerSpec>(o.spec)) out.push_back(o);
    return out;
}

}  // namespace

// The measurement itself, on click trains of known tempo with quieter off-beat ticks and
// a two-beat accent, so a fault in it cannot pass for the generator's.
TEST(MusicAnalysis, MeasuresKnownTempos) {
    const int rate = 44100;
    for (double bpm : {72.0, 92.0, 106.0, 128.0, 166.0, 212.0}) {
        std::vector<float> s(size_t(rate * 30), 0.0f);
        double beat = 60.0 / bpm * rate;
        for (int b = 0; b * beat + rate * 0.2 < s.size(); ++b) {
            size_t at = size_t(std::llround(b * beat));
            double gain = b % 2 ? 0.6 : 1.0;
            for (size_t i = 0; i < size_t(rate * 0.1); ++i)
                s[at + i] +=
                    float(gain * std::sin(2 * 3.14159265 * 60 * i / rate) * std::exp(-double(i) / (rate * 0.03)));
            size_t off = size_t(std::llround((b + 0.5) * beat));
            for (size_t i = 0; i < 200 && off + i < s.size(); ++i)
                s[off + i] += float(0.2 * ((i * 7919) % 13 - 6) / 6.0);
        }
        EXPECT_NEAR(audio_analysis::estimate_bpm(s, rate), bpm, bpm * 0.005) << bpm;
    }
}

// Each layer beats at the tempo the music plays at, measured from its audio.
TEST(GeneratedMusic, BeatMatchesTempo) {
    auto outputs = music_outputs();
    ASSERT_FALSE(outputs.empty());
    for (const auto& o : outputs) {
        const auto& spec = std::get<assetgen::MusicLayerSpec>(o.spec);
        std::vector<float> s;
        int rate = 0;
        ASSERT_TRUE(audio_analysis::read_mono(std::string(VESSA_BUILD_ASSET_DIR) + "/" + o.path, s, rate)) << o.path;
        // Thirty seconds from the loop offset: the part that plays most.
        size_t from = std::min(s.size(), size_t(spec.loop_offset * rate));
        size_t to = std::min(s.size(), from + size_t(30 * rate));
        std::vector<float> part(s.begin() + long(from), s.begin() + long(to));
        if (part.size() < size_t(10 * rate)) part.assign(s.begin(), s.end());
        double bpm = audio_analysis::estimate_bpm(part, rate);
        EXPECT_NEAR(bpm, spec.music_bpm, spec.music_bpm * 0.01) << o.path << " (" << spec.key << ")";
    }
}

// The player jumps from the last sample to the loop offset: that step, and the steps on both
// sides of the joint, stay below a click.
TEST(GeneratedMusic, LoopJointHasNoClick) {
    for (const auto& o : music_outputs()) {
        const auto& spec = std::get<assetgen::MusicLayerSpec>(o.spec);
        std::vector<float> s;
        int rate = 0;
        ASSERT_TRUE(audio_analysis::read_mono(std::string(VESSA_BUILD_ASSET_DIR) + "/" + o.path, s, rate)) << o.path;
        auto layout = assetgen::music_layout(spec);
        ASSERT_EQ(s.size(), layout.total()) << o.path;
        // The loop is a whole number of bars.
        double bars = double(layout.body) / rate * spec.music_bpm / 60.0 / 4.0;
        EXPECT_NEAR(bars, std::round(bars), 0.001) << o.path;
        size_t offset = size_t(std::llround(spec.loop_offset * rate));
        EXPECT_LT(audio_analysis::largest_step_at_joint(s, offset, 256), CLICK) << o.path << " (" << spec.key << ")";
    }
}

// The check catches a click: the same music cut off mid-wave jumps at its joint.
TEST(MusicAnalysis, CutWaveIsAClick) {
    std::vector<float> s(44100);
    for (size_t i = 0; i < s.size(); ++i) s[i] = float(0.5 * std::sin(2 * 3.14159265 * 100.25 * i / 44100.0));
    EXPECT_GT(audio_analysis::largest_step_at_joint(s, 0, 256), CLICK);
    for (size_t i = 0; i < s.size(); ++i) s[i] = float(0.5 * std::sin(2 * 3.14159265 * 100.0 * i / 44100.0));
    EXPECT_LT(audio_analysis::largest_step_at_joint(s, 0, 256), CLICK);
}
