#pragma once
#include <array>

#include "engine/audio/audio_stream_player_2d.hpp"

namespace game {

// A looping positional sound that sings on the music's beat (scene "actors/utils/Voice").
// With `radom_pitch` (spelled so) it plays at a pitch factor drawn from PITCH_VALUES by the
// "voice" generator, seeded once for the whole run, so voices made together differ. An
// `offbeat` voice sings on every fourth beat counted from its own start.
class Voice : public engine::AudioStreamPlayer2D {
    VCLASS(Voice, engine::AudioStreamPlayer2D)
public:
    static constexpr std::array<double, 3> PITCH_VALUES = {1, 1.5, 2};
    static constexpr const char* RNG_PURPOSE = "voice";
    static constexpr int OFFBEAT_EVERY = 4;

    Voice();
    static void bind(engine::ClassBuilder<Voice>& b);
    void _ready() override;
    void on_music_beat();

    bool radom_pitch = true;
    bool offbeat = false;
    int offbeat_counter = 0;
    int sung = 0;  // beats used so far
};

}  // namespace game
