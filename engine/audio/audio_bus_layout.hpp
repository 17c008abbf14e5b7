#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_effect.hpp"
#include "engine/core/error.hpp"

namespace engine {

struct AudioEffectDesc {
    AudioEffectKind kind = AudioEffectKind::LOW_PASS;
    bool enabled = false;
    // One value per parameter of the kind, in the order of AudioEffect::params_of(kind).
    std::vector<double> params;

    static AudioEffectDesc make(AudioEffectKind kind, bool enabled = false);
};

struct AudioBusDesc {
    std::string name;
    double volume_db = 0.0;
    bool mute = false;
    bool bypass_effects = false;
    // The bus this one mixes into; ignored for bus 0, which goes to the device.
    std::string send;
    std::vector<AudioEffectDesc> effects;
};

// The buses and their effect chains. Bus 0 is the master bus.
//
// File form (JSON):
//   {"buses": [{"name": "Master", "volume_db": 0, "mute": false, "bypass_effects": false,
//               "effects": [{"type": "low_pass", "enabled": false, "cutoff_hz": 800}]},
//              {"name": "Music", "send": "Master", ...}]}
class AudioBusLayout {
public:
    static constexpr const char* MASTER = "Master";
    static constexpr const char* MUSIC = "Music";
    static constexpr const char* EFFECTS = "Effects";

    std::vector<AudioBusDesc> buses;

    // 0 Master, 1 Music, 2 Effects (both sending to Master); a low-pass as effect 0 of each
    // bus and a reverb as effect 1 of Master, all disabled: the game switches them.
    static AudioBusLayout make_default();

    // Parses the file form. Unknown effect types or parameters are errors; missing fields
    // take their defaults. `source` names the file in messages.
    static Error parse_json(std::string_view text, std::string_view source, AudioBusLayout& out, std::string& message);

    // Repairs what the mixer cannot use, with a warning per repair: no buses gives the
    // default layout; a repeated or empty name gets a numeric suffix; a send to an unknown
    // bus, to itself or to a later bus (buses mix from the last to the first) goes to bus 0.
    void normalise(std::string_view source);

    int find(std::string_view name) const;
    // The index the bus sends to (-1 for bus 0). Call after normalise().
    int send_index(int bus) const;
};

}  // namespace engine
