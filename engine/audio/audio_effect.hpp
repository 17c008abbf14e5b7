#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

enum class AudioEffectKind { LOW_PASS, REVERB };

// One parameter of an effect kind: its name in bus layout files and its range.
struct AudioEffectParam {
    const char* name;
    double default_value;
    double min_value;
    double max_value;
};

// A bus effect: processes a block of interleaved stereo frames in place. Created and
// prepared on the main thread (prepare() may allocate delay lines); reset(), set_param()
// and process() run on the mixer thread and never allocate.
class AudioEffect {
public:
    virtual ~AudioEffect() = default;

    static std::unique_ptr<AudioEffect> create(AudioEffectKind kind);
    static const char* kind_name(AudioEffectKind kind);
    static std::optional<AudioEffectKind> kind_from_name(std::string_view name);
    static std::span<const AudioEffectParam> params_of(AudioEffectKind kind);
    // Index of the parameter `name` of `kind`, or -1.
    static int find_param(AudioEffectKind kind, std::string_view name);

    virtual AudioEffectKind kind() const = 0;
    virtual void prepare(int mix_rate) = 0;
    // Clears the state (delay lines, filter memory) so a re-enabled effect starts clean.
    virtual void reset() = 0;
    // `index` is into params_of(kind()); the value is clamped to the parameter's range.
    virtual void set_param(int index, double value) = 0;
    virtual void process(float* stereo, int frames) = 0;
};

}  // namespace engine
