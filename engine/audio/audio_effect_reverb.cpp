/*
 * Builds a reverb tail from delay lines that prepare() sizes for the mix rate. Each frame is
 * summed to mono, sent through parallel combs and then serial allpasses for each channel, and
 * added back to the dry signal. Parameters are only stored when set; process() derives its gains
 * from them once per block.
 */
#include "engine/audio/audio_effect_reverb.hpp"

#include <algorithm>

namespace engine {

namespace {

// Same order as the Param enum; set_param() relies on it when it picks both the range and the
// member.
const AudioEffectParam PARAMS[] = {
    {"room_size", 0.8, 0.0, 1.0},
    {"damping", 0.5, 0.0, 1.0},
    {"wet", 0.35, 0.0, 1.0},
    {"dry", 1.0, 0.0, 1.0},
};

// Delay lengths in frames at 44.1 kHz, mutually prime so the echoes do not pile up.
constexpr int COMB_TUNING[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int ALLPASS_TUNING[4] = {556, 441, 341, 225};
constexpr int STEREO_SPREAD = 23;
// The combs sum eight copies of the input; this keeps the tail near the input's level.
constexpr float INPUT_GAIN = 0.015f;
constexpr float WET_SCALE = 3.0f;
constexpr float ALLPASS_FEEDBACK = 0.5f;

}  // namespace

std::span<const AudioEffectParam> AudioEffectReverb::param_table() { return PARAMS; }

void AudioEffectReverb::prepare(int mix_rate) {
    // Keeps the delay times constant in seconds. At 48000 Hz the first left comb becomes 1214
    // frames (1116 * 1.0884) and the right one 1239. The minimum of 1 below keeps every line
    // indexable at very low rates.
    double scale = mix_rate / 44100.0;
    for (int c = 0; c < 2; ++c) {
        int spread = c == 0 ? 0 : STEREO_SPREAD;
        for (int i = 0; i < COMBS; ++i)
            comb_[c][i].line.assign(size_t(std::max(1.0, (COMB_TUNING[i] + spread) * scale)), 0.0f);
        for (int i = 0; i < ALLPASSES; ++i)
            allpass_[c][i].line.assign(size_t(std::max(1.0, (ALLPASS_TUNING[i] + spread) * scale)), 0.0f);
    }
    // Rewinds the positions too: one left over from a longer line could lie past the end of the
    // new one.
    reset();
}

void AudioEffectReverb::reset() {
    for (int c = 0; c < 2; ++c) {
        for (auto& cb : comb_[c]) {
            std::fill(cb.line.begin(), cb.line.end(), 0.0f);
            cb.pos = 0;
            cb.store = 0;
        }
        for (auto& ap : allpass_[c]) {
            std::fill(ap.line.begin(), ap.line.end(), 0.0f);
            ap.pos = 0;
        }
    }
}

void AudioEffectReverb::set_param(int index, double value) {
    if (index < 0 || index >= int(std::size(PARAMS))) return;
    value = std::clamp(value, PARAMS[index].min_value, PARAMS[index].max_value);
    switch (index) {
        case ROOM_SIZE: room_size_ = value; break;
        case DAMPING: damping_ = value; break;
        case WET: wet_ = value; break;
        default: dry_ = value; break;
    }
}

void AudioEffectReverb::process(float* s, int frames) {
    if (comb_[0][0].line.empty()) return;  // not prepared
    // Maps 0..1 to 0.7..0.98, so the default 0.8 gives 0.924. Staying below 1 is what makes the
    // tail die away.
    const float feedback = float(room_size_ * 0.28 + 0.7);
    const float damp = float(damping_ * 0.4);
    const float wet = float(wet_) * WET_SCALE;
    const float dry = float(dry_);
    for (int i = 0; i < frames; ++i) {
        // Both channels feed one mono input; the stereo image comes from the spread delays.
        const float input = (s[2 * i] + s[2 * i + 1]) * INPUT_GAIN;
        float out[2];
        for (int c = 0; c < 2; ++c) {
            float acc = 0;
            for (auto& cb : comb_[c]) {
                float y = cb.line[size_t(cb.pos)];
                // A one-pole low-pass inside the loop: highs lose a little more on every pass.
                // With the default damping, damp is 0.2.
                cb.store = y * (1.0f - damp) + cb.store * damp;
                cb.line[size_t(cb.pos)] = input + cb.store * feedback;
                if (++cb.pos == int(cb.line.size())) cb.pos = 0;
                acc += y;
            }
            for (auto& ap : allpass_[c]) {
                float b = ap.line[size_t(ap.pos)];
                // Stores the stage's input, so it has to come before `acc` is overwritten with the
                // stage's output.
                ap.line[size_t(ap.pos)] = acc + b * ALLPASS_FEEDBACK;
                if (++ap.pos == int(ap.line.size())) ap.pos = 0;
                acc = b - acc;
            }
            out[c] = acc;
        }
        s[2 * i] = s[2 * i] * dry + out[0] * wet;
        s[2 * i + 1] = s[2 * i + 1] * dry + out[1] * wet;
    }
}

}  // namespace engine
