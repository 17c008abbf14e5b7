#pragma once
#include "engine/canvas/node2d.hpp"

namespace engine {
class Timer;
class Tween;
class AnimationPlayer;
class AudioStreamPlayer;
class InputEvent;
class Particles2D;
}  // namespace engine

namespace game {

// The world's rain, the child Camera/Rain: a random weather cycle of four intensities with
// particles, rain sound, thunder and colour grading; it follows the rooms' weather and dims
// itself indoors. A member of "environment".
class Rain : public engine::Node2D {
    VCLASS(Rain, engine::Node2D)
public:
    enum Intensity { NONE = 0, LIGHT = 1, HEAVY = 2, STORM = 3 };
    // Per intensity: particle amount; the volume is 8 x intensity - 28 dB.
    static constexpr int PARTICLE_AMOUNT[] = {1, 200, 800, 3000};
    static double volume_db(int intensity) { return 8.0 * intensity - 28.0; }
    static constexpr double FADE_SECONDS = 5.0;
    // The cycle's next step comes this long after a change.
    static constexpr double CYCLE_WET = 30.0, CYCLE_DRY = 90.0;
    static constexpr double THUNDER_MIN = 10.0, THUNDER_MAX = 30.0;
    // The rain sound's pitch outdoors and indoors.
    static constexpr double PITCH_OUTSIDE = 1.0, PITCH_INSIDE = 0.2;
    // One generator for the weather, seeded once for the run.
    static constexpr const char* RNG_PURPOSE = "weather";

    Rain();
    static void bind(engine::ClassBuilder<Rain>& b);

    // Particles visible but still, sound off, the cycle started, joins "environment".
    void _ready() override;
    // Debug builds: K one intensity lower, L one higher.
    void _unhandled_input(const engine::InputEvent& event) override;

    // One frame later: outdoors or in (particles, pitch, thunder, grading); "none" and
    // "heavy" hold the cycle at that intensity, anything else lets it run.
    void set_environment(bool is_outside, const engine::Variant& weather = {}, engine::Node* roof = nullptr);
    // Changes the weather; during a soft pause only a forced change goes through.
    void set_rain_intensity(int intensity = NONE, bool force = false);

    int rain_intensity = NONE;

    engine::Particles2D* particles() const;
    engine::AudioStreamPlayer* audio() const;
    engine::Timer* intensity_timer() const;
    engine::Timer* thunder_timer() const;

    void _on_IntensityTimer_timeout();
    void _on_ThunderTimer_timeout();

private:
    engine::Task<void> environment_sequence(bool is_outside, engine::Variant weather);
    void fade_finished();
    bool world_is_outside() const;
    void set_environment_bound(bool outside, engine::Variant weather, engine::Node* roof) {
        set_environment(outside, weather, roof);
    }
    void set_rain_intensity_bound(int64_t i, bool force) { set_rain_intensity(int(i), force); }
};

}  // namespace game
