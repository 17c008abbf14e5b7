#pragma once
#include "engine/audio/audio_effect.hpp"

namespace engine {

// A resonant two-pole low-pass (12 dB per octave). `resonance` is the filter's Q: 0.707 is
// flat up to the cutoff, higher values add a peak at the cutoff.
class AudioEffectLowPass : public AudioEffect {
public:
    enum Param { CUTOFF_HZ, RESONANCE };
    static std::span<const AudioEffectParam> param_table();

    AudioEffectKind kind() const override { return AudioEffectKind::LOW_PASS; }
    void prepare(int mix_rate) override;
    void reset() override;
    void set_param(int index, double value) override;
    void process(float* stereo, int frames) override;

private:
    void update_coefficients();

    int rate_ = 48000;
    double cutoff_ = 800.0;
    double resonance_ = 0.707;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_[2] = {0, 0};
    float z2_[2] = {0, 0};
};

}  // namespace engine
