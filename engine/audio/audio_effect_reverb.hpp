#pragma once
#include <vector>

#include "engine/audio/audio_effect.hpp"

namespace engine {

// A room reverb: eight damped feedback combs in parallel into four allpasses in series,
// per channel, the right channel's delays slightly longer for width. `room_size` sets the
// comb feedback (tail length), `damping` how fast the highs die, `wet` and `dry` the mix.
class AudioEffectReverb : public AudioEffect {
public:
    enum Param { ROOM_SIZE, DAMPING, WET, DRY };
    static std::span<const AudioEffectParam> param_table();

    AudioEffectKind kind() const override { return AudioEffectKind::REVERB; }
    void prepare(int mix_rate) override;
    void reset() override;
    void set_param(int index, double value) override;
    void process(float* stereo, int frames) override;

private:
    static constexpr int COMBS = 8;
    static constexpr int ALLPASSES = 4;

    struct Comb {
        std::vector<float> line;
        int pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> line;
        int pos = 0;
    };

    Comb comb_[2][COMBS];
    Allpass allpass_[2][ALLPASSES];
    double room_size_ = 0.8;
    double damping_ = 0.5;
    double wet_ = 0.35;
    double dry_ = 1.0;
};

}  // namespace engine
