/*
 * Filters each stereo channel through one biquad. Parameter and rate changes recompute the shared
 * coefficients at once, while process() only runs the recurrence and carries its state from block
 * to block.
 */
#include "engine/audio/audio_effect_low_pass.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// The order must match the Param enum, because set_param() indexes by it. The resonance minimum of
// 0.1 also keeps the division in update_coefficients() away from zero.
const AudioEffectParam PARAMS[] = {
    {"cutoff_hz", 800.0, 10.0, 20000.0},
    {"resonance", 0.707, 0.1, 10.0},
};
}  // namespace

std::span<const AudioEffectParam> AudioEffectLowPass::param_table() { return PARAMS; }

void AudioEffectLowPass::prepare(int mix_rate) {
    rate_ = mix_rate;
    update_coefficients();
    reset();
}

void AudioEffectLowPass::reset() { z1_[0] = z1_[1] = z2_[0] = z2_[1] = 0; }

void AudioEffectLowPass::set_param(int index, double value) {
    if (index < 0 || index >= int(std::size(PARAMS))) return;
    value = std::clamp(value, PARAMS[index].min_value, PARAMS[index].max_value);
    if (index == CUTOFF_HZ) cutoff_ = value;
    else resonance_ = value;
    // The filter memory is kept, so a change during playback carries on from the current signal.
    update_coefficients();
}

void AudioEffectLowPass::update_coefficients() {
    // The standard bilinear-transform low-pass biquad, normalised by a0.
    double fc = std::min(cutoff_, rate_ * 0.49);
    // The cap on fc keeps w below pi, so alpha stays positive; at a rate of 22050 a 20000 Hz
    // cutoff becomes 10804.5.
    double w = 2.0 * std::numbers::pi * fc / rate_;
    double cw = std::cos(w);
    double alpha = std::sin(w) / (2.0 * resonance_);
    double a0 = 1.0 + alpha;
    b0_ = float((1.0 - cw) / 2.0 / a0);
    b1_ = float((1.0 - cw) / a0);
    b2_ = b0_;
    a1_ = float(-2.0 * cw / a0);
    a2_ = float((1.0 - alpha) / a0);
}

void AudioEffectLowPass::process(float* s, int frames) {
    // Transposed direct form II, one state pair per channel.
    for (int c = 0; c < 2; ++c) {
        float z1 = z1_[c], z2 = z2_[c];
        for (int i = 0; i < frames; ++i) {
            float x = s[2 * i + c];
            float y = b0_ * x + z1;
            // Needs the old z2, so it must run before the next line replaces it.
            z1 = b1_ * x - a1_ * y + z2;
            z2 = b2_ * x - a2_ * y;
            s[2 * i + c] = y;
        }
        z1_[c] = z1;
        z2_[c] = z2;
    }
}

}  // namespace engine
