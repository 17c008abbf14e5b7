#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/error.hpp"
#include "engine/scene/node.hpp"
#include "game/global/MusicPlayer.hpp"

namespace engine {
class AudioStreamPlayer;
class Timer;
}  // namespace engine

namespace game {

// The music and the one-shot sounds of the game.
//
// Music is addressed by the track keys of track_list(). A new track gets a new MusicPlayer
// that fades in while the previous one fades out and frees itself. Boss fights, spirit-animal
// themes and the race play an overwrite track over the room's music; a room track asked for
// meanwhile is only remembered and plays when the overwrite ends.
//
// `music_beat` comes every 60 / bpm seconds of the current track (or of the last set_beat),
// counted from the start of the track on real time: the time scale never slows it, and it
// goes on under the tree pause, as do the fades.
//
// Three frames after start-up a worker thread loads every music layer once into the resource
// cache, so that no first play of a track stalls a frame. It checks a stop flag between files;
// leaving the tree (or the engine's shutdown) sets the flag and joins the thread, so it never
// outlives the singleton or the cache.
class Music : public engine::Node {
    VCLASS(Music, engine::Node)
public:
    using INTENSITY = MusicPlayer::INTENSITY;

    // One row of the track table. `intense` is empty for a track without an intense layer;
    // `loop` is where a layer restarts when it has played to its end, in seconds.
    struct TrackRecord {
        std::string key;
        std::string ambient;
        std::string intense;
        double loop = 0;
        double bpm = 0;
    };

    static constexpr const char* SIGNAL_MUSIC_BEAT = "music_beat";
    // The characters that raise the music's intensity; only music_change_intensity joins and
    // leaves it.
    static constexpr const char* GROUP_ALERT_NPCS = "alert_npcs";
    static constexpr const char* EFFECTS_BUS = "Effects";
    static constexpr int BUS_MASTER = 0;
    static constexpr int BUS_MUSIC = 1;
    static constexpr int BUS_EFFECTS = 2;
    static constexpr const char* FANFARE_PATH = "sounds/fanfare.wav";
    static constexpr int CACHE_DELAY_FRAMES = 3;

    Music();
    ~Music() override;
    static void bind(engine::ClassBuilder<Music>& b);
    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static Music& get();
    static Music* try_get();

    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

    // The track table, read from the music manifest, which the asset generator reads too, so
    // the game plays the very files it makes (38 tracks, in table order). Empty, with an
    // error, when the manifest cannot be read.
    static const std::vector<TrackRecord>& track_list();
    static constexpr const char* TRACK_MANIFEST = "manifests/music.json";
    // The table of a manifest's text. An entry without a key, with a repeated key, without an
    // ambient layer, without a positive bpm or with a negative loop offset is named in the log
    // (`file`, its number and key) and left out.
    static std::vector<TrackRecord> parse_track_list(std::string_view text, const std::string& file);
    static const TrackRecord* find_track(std::string_view key);

    // --- state
    // The key the active player was last started with.
    std::string current_track_name;
    // Not empty while an overwrite is in force.
    std::string overwrite_track_name;
    // The track to return to when the overwrite ends.
    std::string buffer_track_name;
    MusicPlayer* get_active_musicplayer() const;

    // --- music
    // Empty or the current key: the current track fades in again, nothing restarts. A key not
    // in the table: "Track not found: <key>" in the log and as an error, nothing changes.
    // During an overwrite: the key becomes the remembered track. Otherwise the track starts
    // on a new player and the beat restarts at its tempo.
    engine::Error music_play(const std::string& new_song = "");
    // Remembers the current track and plays `track` over it. Empty: nothing. A key not in the
    // table is reported as by music_play and changes nothing.
    void music_play_overwrite(const std::string& track = "");
    // Ends the overwrite; the remembered track, if any, starts from its beginning.
    void music_stop_overwrite();
    // Ends an overwrite as above, then fades the active player out (its layers go on silently).
    void music_stop();
    // UP: `npc` joins "alert_npcs" (unless in it); DOWN: it leaves (unless out). Then the
    // active player follows the group. A null character only re-evaluates.
    void music_change_intensity(INTENSITY direction, engine::Node* npc = nullptr);
    void music_change_speed(int speed = 0);
    // Every effect of the master and music buses off.
    void music_reset();
    void music_effect(const std::string& effect);
    // Restarts the beat timer at 60 / bpm seconds. A tempo of 0 or less is refused.
    void set_beat(double bpm);
    double get_beat_period() const;

    // --- sounds
    // Plays the file on the one sample player, cutting the sample that plays. Loads go
    // through the resource cache; a path that does not load leaves the player as it was.
    void play_sample(const std::string& path);
    void play_fanfare();
    // Effect 0 of the effects bus on (before a covering transition) and off (after it).
    void fade_bus_in();
    void fade_bus_out();

    // --- the cache thread
    // The streams loaded so far, in table order (a copy).
    std::vector<engine::AudioStreamPtr> get_music_cache() const;
    // Starts the loading thread now if it has not run yet (start-up does it three frames in).
    void start_music_cache();
    bool is_music_cache_running() const { return cache_thread_.joinable(); }
    bool is_music_cache_done() const { return cache_done_.load(); }
    // Sets the stop flag and joins; the thread stops after the file it is loading.
    void stop_music_cache();

    engine::Timer* get_beat_timer() const { return beat_timer_; }
    engine::AudioStreamPlayer* get_sample_player() const { return sample_player_; }
    engine::AudioStreamPlayer* get_fanfare_player() const { return fanfare_player_; }

private:
    engine::Task<void> cache_after_start();
    void on_beat_timeout();
    void set_bus_effect(int bus, int effect, bool on);

    // Bound forms.
    int64_t music_play_bound(std::string key) { return int64_t(music_play(key)); }
    void music_play_overwrite_bound(std::string key) { music_play_overwrite(key); }
    void music_change_intensity_bound(int64_t direction, engine::Node* npc) {
        music_change_intensity(INTENSITY(direction), npc);
    }
    void music_change_speed_bound(int64_t s) { music_change_speed(int(s)); }
    void set_beat_bound(double bpm) { set_beat(bpm); }
    void play_sample_bound(std::string path) { play_sample(path); }
    void music_effect_bound(std::string effect) { music_effect(effect); }

    engine::Handle<MusicPlayer> active_musicplayer_;
    engine::Timer* beat_timer_ = nullptr;
    engine::AudioStreamPlayer* sample_player_ = nullptr;
    engine::AudioStreamPlayer* fanfare_player_ = nullptr;

    mutable std::mutex cache_mutex_;
    std::vector<engine::AudioStreamPtr> music_cache_;
    std::thread cache_thread_;
    std::atomic<bool> cache_stop_{false};
    std::atomic<bool> cache_done_{false};
    bool cache_started_ = false;
    bool cache_reported_ = false;
    bool shutdown_hooked_ = false;
};

}  // namespace game
