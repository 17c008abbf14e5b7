/*
 * Maps effect kinds to their file names, parameter tables and implementing classes, so other code
 * can work from an AudioEffectKind alone. An effect from create() already holds its default
 * parameters but still needs prepare() to learn the mix rate.
 */
#include "engine/audio/audio_effect.hpp"

#include "engine/audio/audio_effect_low_pass.hpp"
#include "engine/audio/audio_effect_reverb.hpp"

namespace engine {

std::unique_ptr<AudioEffect> AudioEffect::create(AudioEffectKind kind) {
    std::unique_ptr<AudioEffect> fx;
    if (kind == AudioEffectKind::LOW_PASS) fx = std::make_unique<AudioEffectLowPass>();
    else fx = std::make_unique<AudioEffectReverb>();
    auto params = params_of(kind);
    // Going through set_param() makes the table decide the defaults, whatever the members were
    // initialised to.
    for (int i = 0; i < int(params.size()); ++i) fx->set_param(i, params[size_t(i)].default_value);
    return fx;
}

const char* AudioEffect::kind_name(AudioEffectKind kind) {
    return kind == AudioEffectKind::LOW_PASS ? "low_pass" : "reverb";
}

std::optional<AudioEffectKind> AudioEffect::kind_from_name(std::string_view name) {
    if (name == "low_pass") return AudioEffectKind::LOW_PASS;
    if (name == "reverb") return AudioEffectKind::REVERB;
    return std::nullopt;
}

std::span<const AudioEffectParam> AudioEffect::params_of(AudioEffectKind kind) {
    return kind == AudioEffectKind::LOW_PASS ? AudioEffectLowPass::param_table() : AudioEffectReverb::param_table();
}

// The index found here fits both set_param() and AudioEffectDesc::params, which share the table's
// order.
int AudioEffect::find_param(AudioEffectKind kind, std::string_view name) {
    auto params = params_of(kind);
    for (size_t i = 0; i < params.size(); ++i)
        if (name == params[i].name) return int(i);
    return -1;
}

}  // namespace engine
