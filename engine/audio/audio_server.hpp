#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/audio_bus_layout.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/error.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

class AudioDriver;

// The game's sound: the buses with their volumes and effects, and the playing streams.
// One instance, made by the engine start-up. Every method belongs to the main thread; the
// mixing itself runs on the device's thread (or, on the null driver, inside mix()).
//
// Playback follows the real clock: the engine's time scale never changes how fast or how
// high a sound plays.
class AudioServer {
public:
    enum class DriverKind {
        NONE,           // null driver; the program calls mix() or advance()
        NONE_REALTIME,  // null driver with its own thread mixing at the real rate
        SDL,            // the sound card; falls back to NONE when no device opens
    };
    struct Config {
        DriverKind driver = DriverKind::NONE;
        int mix_rate = 48000;
        int block_frames = 512;
        // Off: with no device taking the output (the null drivers), no samples are mixed at
        // all. Streams still move on, end and loop as they would be heard, but the bus levels
        // stay at zero. A headless game hears nothing and reads no levels.
        bool measure_levels = true;
    };

    using PlaybackId = uint64_t;
    static constexpr PlaybackId INVALID_PLAYBACK = 0;
    enum class PlaybackEvent { FINISHED, LOOPED };
    // Called from flush_notifications(), on the main thread.
    using PlaybackCallback = std::function<void(PlaybackId, PlaybackEvent)>;

    struct PlayParams {
        double from_position = 0.0;  // seconds
        double volume_db = 0.0;      // -80 and below is silence
        double pitch_scale = 1.0;    // 2.0 plays twice as fast, an octave higher
        int bus = 0;
        bool paused = false;
        // Positional: the gain falls with the distance to the listener as
        // (1 - distance / max_distance) ^ attenuation, silent from max_distance on, and the
        // sound pans with its x offset from the listener.
        bool positional = false;
        Vector2 position;
        double max_distance = 2000.0;
        double attenuation = 1.0;
        PlaybackCallback on_event;
    };

    static AudioServer* create(const Config& config);
    static AudioServer* create() { return create(Config{}); }
    static void destroy();
    // Null before create() and after destroy().
    static AudioServer* try_get();

    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    int get_mix_rate() const { return mixer_->get_mix_rate(); }
    const char* get_driver_name() const;

    // Buses. Indices out of range log an error and read as defaults.
    void set_bus_layout(AudioBusLayout layout);
    // Reads a bus layout file by resource path; on failure the current layout stays.
    Error load_bus_layout(std::string_view path);
    const AudioBusLayout& get_bus_layout() const { return layout_; }
    int get_bus_count() const { return int(layout_.buses.size()); }
    int get_bus_index(std::string_view name) const { return layout_.find(name); }
    std::string get_bus_name(int bus) const;

    void set_bus_volume_db(int bus, double db);
    double get_bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;
    // Bypass skips the whole effect chain of the bus, whatever each effect's own switch.
    void set_bus_bypass_effects(int bus, bool bypass);
    bool is_bus_bypassing_effects(int bus) const;

    int get_bus_effect_count(int bus) const;
    void set_bus_effect_enabled(int bus, int effect, bool enabled);
    bool is_bus_effect_enabled(int bus, int effect) const;
    AudioEffectKind get_bus_effect_kind(int bus, int effect) const;
    Error set_bus_effect_param(int bus, int effect, std::string_view param, double value);
    double get_bus_effect_param(int bus, int effect, std::string_view param) const;

    // After effects and volume, over the last mix.
    AudioBusLevels get_bus_levels(int bus) const;

    // Playbacks. play() returns INVALID_PLAYBACK (and logs) for a null stream or when too
    // many voices play. A stopped playback reports nothing more.
    PlaybackId play(const AudioStreamPtr& stream, const PlayParams& params);
    PlaybackId play(const AudioStreamPtr& stream) { return play(stream, PlayParams{}); }
    void stop(PlaybackId id);
    // True from play() until stop() or until the finish has been reported; paused counts.
    bool is_playing(PlaybackId id) const;
    double get_playback_position(PlaybackId id) const;
    void set_playback_volume_db(PlaybackId id, double db);
    void set_playback_pitch_scale(PlaybackId id, double pitch);
    void set_playback_bus(PlaybackId id, int bus);
    void set_playback_paused(PlaybackId id, bool paused);
    void set_playback_position_2d(PlaybackId id, Vector2 position);
    void set_playback_attenuation(PlaybackId id, double max_distance, double attenuation);
    int get_playback_count() const { return int(entries_.size()); }

    // The point positional sounds are heard from (the current camera's position).
    void set_listener_position(Vector2 position);
    Vector2 get_listener_position() const { return listener_; }

    // Delivers what the mixer reported since the last call (finished and looped playbacks)
    // and frees what it has let go of. Once per frame.
    void flush_notifications();

    // Null driver only: mixes `frames` frames now, into `out` (interleaved stereo) if given.
    void mix(int frames, float* out = nullptr);
    // Null driver only: mixes the frames that `seconds` of real time hold, carrying the
    // fraction over. Headless runs call it once per frame with the unscaled delta.
    void advance(double seconds);

private:
    explicit AudioServer(const Config& config);
    bool check_bus(int bus, const char* what) const;
    bool check_effect(int bus, int effect, const char* what) const;
    void send_bus_gain(int bus);
    void send(MixerCommand::Kind kind, PlaybackId id, double a = 0, double b = 0, bool flag = false, int bus = 0);

    struct Entry {
        Voice* voice = nullptr;  // owned by the mixer (or a command in flight) until handed back
        bool stopped = false;
        AudioStreamPtr stream;
        PlaybackCallback on_event;
    };

    std::unique_ptr<AudioDriver> driver_;
    std::unique_ptr<Mixer> mixer_;
    AudioBusLayout layout_;
    std::unordered_map<PlaybackId, Entry> entries_;
    PlaybackId next_id_ = 1;
    Vector2 listener_;
    double advance_carry_ = 0.0;
};

}  // namespace engine
