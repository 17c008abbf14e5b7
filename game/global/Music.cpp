#include "game/global/Music.hpp"

#include <memory>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/strings.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Singletons.hpp"

namespace game {

using engine::AudioStreamPlayer;
using engine::AudioStreamPtr;
using engine::Error;

namespace {


// The beat follows the music, and the music plays on real time: this timer counts unscaled
// seconds, whatever the time scale (hit stops, slow motion).
class BeatTimer final : public engine::Timer {
public:
    void _process(double delta) override {
        engine::Engine* e = engine::Engine::get();
        engine::Timer::_process(e ? e->get_real_delta() : delta);
    }
};

AudioStreamPtr load_stream(std::string_view path) {
    if (path.empty()) return nullptr;
    return engine::ResourceLoader::load_as<engine::AudioStream>(path);
}

}  // namespace

VREGISTER(Music)

void Music::bind(engine::ClassBuilder<Music>& b) {
    b.field("current_track_name", &Music::current_track_name);
    b.field("overwrite_track_name", &Music::overwrite_track_name);
    b.field("buffer_track_name", &Music::buffer_track_name);
    b.property_ro("active_musicplayer", &Music::get_active_musicplayer);
    b.method("music_play", &Music::music_play_bound, {engine::Variant("")});
    b.method("music_play_overwrite", &Music::music_play_overwrite_bound, {engine::Variant("")});
    b.method("music_stop_overwrite", &Music::music_stop_overwrite);
    b.method("music_stop", &Music::music_stop);
    b.method("music_change_intensity", &Music::music_change_intensity_bound, {engine::Variant()});
    b.method("music_change_speed", &Music::music_change_speed_bound, {engine::Variant(0)});
    b.method("music_reset", &Music::music_reset);
    b.method("music_effect", &Music::music_effect_bound);
    b.method("set_beat", &Music::set_beat_bound);
    b.method("play_sample", &Music::play_sample_bound);
    b.method("play_fanfare", &Music::play_fanfare);
    b.method("fade_bus_in", &Music::fade_bus_in);
    b.method("fade_bus_out", &Music::fade_bus_out);
    b.signal(SIGNAL_MUSIC_BEAT);
}

const std::vector<Music::TrackRecord>& Music::track_list() {
    static const std::vector<TrackRecord> tracks = {
        {"Intro", "music/vessa_intro_108_BPM_game_master_01.ogg", "", 0, 108},
        {"Drowning", "music/Drowning.ogg", "", 0, 82},
        {"IslandTutorial", "music/ISL_Start.ogg", "", 0, 80},
        {"Farm", "music/vessa_home_124_BPM_game_master_01.ogg", "", 117.12, 124},
        {"SnailRace", "music/vessa_sprint_120_BPM_game_master_01.ogg", "", 13, 120},
        {"ForestMain", "music/vessa_forest_01_ambient_92_BPM_game_master_01.ogg",
         "music/vessa_forest_01_intense_92_BPM_game_master_01.ogg", 94.33, 92},
        {"ForestDark", "music/vessa_forest_02_ambient_106_BPM_game_master_01.ogg",
         "music/vessa_forest_02_intense_106_BPM_game_master_01.ogg", 10, 106},
        {"KamiMonkey", "music/Kami_Monkey.ogg", "", 0, 120},
        {"DungBeetles", "music/Demo_01.ogg", "", 27, 120},
        // Twice the tempo of the music: the boss acts on every half beat.
        {"FRSTBoss", "music/vessa_boss_drummer_106_BPM_game_master_01.ogg", "", 29, 212},
        {"WispKing", "music/vessa_boss_whisp_120_BPM_game_master_01.ogg", "", 9, 120},
        {"Graveyard", "music/GhostOutsideTheMachine.ogg", "", 0, 80},
        {"Velmor_wide", "music/vessa_lighthouse_80_BPM_game_master_01.ogg", "", 0, 80},
        {"DevRoom", "music/vessa_forest_old.ogg", "", 0, 80},
        {"Mountain1", "music/vessa_mountain_01_ambient_128_BPM_game_master_01.ogg",
         "music/vessa_mountain_01_intense_128_BPM_game_master_01.ogg", 106, 128},
        {"Mountain2", "music/vessa_mountain_02_122_BPM_game_master_01.ogg", "", 33, 122},
        {"KamiElephant", "music/Kami_Elephant.ogg", "", 0, 120},
        {"Temple", "music/vessa_mountain_city_114_BPM_game_master_01.ogg", "", 22, 114},
        {"MountainTop", "music/AQuietPlace.ogg", "", 0, 120},
        {"Beehive", "music/vessa_mountain_beehive_122_BPM_game_master_01.ogg", "", 111, 122},
        {"MNTBoss", "music/vessa_boss_quartett_162_BPM_game_master_01.ogg", "", 69, 162},
        {"PaintersHouse", "music/VillageInTheMountains.ogg", "", 48, 120},
        {"CatSlugGod", "music/vessa_boss_catslug_146_BPM_game_master_01.ogg", "", 42, 146},
        {"Islands1", "music/vessa_air_01_ambient_128_BPM_game_master_01.ogg",
         "music/vessa_air_01_intense_128_BPM_game_master_01.ogg", 83, 128},
        {"KamiPartridge", "music/Kami_Partridge.ogg", "", 0, 120},
        {"Construction", "music/vessa_air_02_118_BPM_game_master_01.ogg", "", 131, 118},
        {"Hovership", "music/vessa_boss_airship_124_BPM_game_master_01.ogg", "", 94, 124},
        // Twice the tempo of the music, as for the forest boss.
        {"ISLBoss", "music/vessa_boss_pianist_166_BPM_game_master_01.ogg", "", 18, 332},
        {"AirshipAmbiance", "music/Airship_Ambience.ogg", "music/Airship_Combat.ogg", 0, 120},
        {"LightChamber", "music/NightSpirits.ogg", "", 0, 120},
        {"TheCore", "music/TheCore_Ambience.ogg", "music/TheCore_Combat.ogg", 0, 72},
        {"KamiHare", "music/Kami_Hair.ogg", "", 48, 120},
        {"CRBoss", "music/vessa_boss_conductor_108_BPM_game_master_01.ogg", "", 20, 108},
        {"FRST_reverse", "music/FRST_reverse.ogg", "", 0, 100},
        {"MNT_reverse", "music/MNT_reverse.ogg", "", 0, 100},
        {"ISL_reverse", "music/ISL_reverse.ogg", "", 0, 100},
        {"DrowningAmbient", "music/Drowning_Ambient.ogg", "", 0, 120},
        {"Credits", "music/vessa_song_100_BPM_master_01.ogg", "", 0, 100},
    };
    return tracks;
}

const Music::TrackRecord* Music::find_track(std::string_view key) {
    for (const TrackRecord& t : track_list())
        if (t.key == key) return &t;
    return nullptr;
}

Music& Music::get() {
    return Singletons::expect<Music>(
        "Music::get() before the singletons were added; use Music::try_get() where it may be absent");
}

Music* Music::try_get() { return Singletons::find<Music>(); }

Music::Music() {
    set_name(names::MUSIC);
    // Fades, the beat and the sounds go on while the tree is paused (menus, room transitions).
    set_pause_mode(engine::PauseMode::PROCESS);

    active_musicplayer_ = add_new<MusicPlayer>("MusicPlayer");
    auto timer = std::make_unique<BeatTimer>();
    timer->set_name("BeatTimer");
    beat_timer_ = add_child(std::move(timer));
    beat_timer_->connect("timeout", this, &Music::on_beat_timeout);
    sample_player_ = add_new<AudioStreamPlayer>("SamplePlayer");
    fanfare_player_ = add_new<AudioStreamPlayer>("FanfarePlayer");
    for (AudioStreamPlayer* p : {sample_player_, fanfare_player_}) p->set_bus(EFFECTS_BUS);
}

Music::~Music() {
    stop_music_cache();
    Singletons::remove(*this);
}

void Music::_enter_tree() {
    // The engine's shutdown runs before the tree is torn down: the thread is stopped there
    // already, before the audio server and the singletons go.
    if (shutdown_hooked_) return;
    if (engine::Engine* e = engine::Engine::get()) {
        shutdown_hooked_ = true;
        engine::Handle<Music> self(this);
        e->add_shutdown_hook([self] {
            if (Music* m = self.get()) m->stop_music_cache();
        });
    }
}

void Music::_ready() {
    if (!fanfare_player_->get_stream()) fanfare_player_->set_stream_path(FANFARE_PATH);
    start(cache_after_start());
}

void Music::_process(double) {
    // The thread reports through the main thread's log, once.
    if (cache_done_.load() && !cache_reported_) {
        cache_reported_ = true;
        if (cache_thread_.joinable()) cache_thread_.join();
        Helper::debug_output("... all music tracks cached", 2);
    }
}

void Music::_exit_tree() { stop_music_cache(); }

MusicPlayer* Music::get_active_musicplayer() const { return active_musicplayer_.get(); }

// ---- music

Error Music::music_play(const std::string& new_song) {
    MusicPlayer* active = get_active_musicplayer();
    if (new_song.empty() || new_song == current_track_name) {
        if (active) active->music_play();
        return Error::OK;
    }
    const TrackRecord* record = find_track(new_song);
    if (!record) {
        const std::string message = "Track not found: " + new_song;
        Helper::debug_output(message, 2);
        engine::log::error(message);
        return Error::ERR_DOES_NOT_EXIST;
    }
    if (!overwrite_track_name.empty()) {
        buffer_track_name = new_song;
        return Error::OK;
    }

    Helper::debug_output("Playing new track: " + new_song, 2);
    current_track_name = new_song;
    MusicPlayer::Track track;
    track.ambient = load_stream(record->ambient);
    track.intense = load_stream(record->intense);
    track.loop = record->loop;
    MusicPlayer* player = add_new<MusicPlayer>("MusicPlayer");
    player->music_play(&track);
    if (active) active->music_stop(true);
    active_musicplayer_ = player;
    set_beat(record->bpm);
    return Error::OK;
}

void Music::music_play_overwrite(const std::string& track) {
    if (track.empty()) return;
    // An unknown key would otherwise stand as the overwrite and swallow every later room
    // track until someone ends it.
    if (!find_track(track)) {
        music_play(track);
        return;
    }
    if (!current_track_name.empty()) buffer_track_name = current_track_name;
    music_play(track);
    overwrite_track_name = track;
}

void Music::music_stop_overwrite() {
    overwrite_track_name.clear();
    if (!buffer_track_name.empty()) {
        const std::string remembered = buffer_track_name;
        music_play(remembered);
        buffer_track_name.clear();
    }
}

void Music::music_stop() {
    if (!overwrite_track_name.empty()) music_stop_overwrite();
    if (MusicPlayer* active = get_active_musicplayer()) active->music_stop();
}

void Music::music_change_intensity(INTENSITY direction, engine::Node* npc) {
    if (npc) {
        const bool in_group = npc->is_in_group(GROUP_ALERT_NPCS);
        if (direction == INTENSITY::UP && !in_group)
            npc->add_to_group(GROUP_ALERT_NPCS);
        else if (direction == INTENSITY::DOWN && in_group)
            npc->remove_from_group(GROUP_ALERT_NPCS);
    }
    if (MusicPlayer* active = get_active_musicplayer()) active->music_change_intensity();
}

void Music::music_change_speed(int speed) {
    if (MusicPlayer* active = get_active_musicplayer()) active->music_change_speed(speed);
}

void Music::music_reset() {
    engine::AudioServer* audio = engine::AudioServer::get();
    if (!audio) return;
    for (int bus : {BUS_MASTER, BUS_MUSIC}) {
        if (bus >= audio->get_bus_count()) continue;
        for (int e = 0; e < audio->get_bus_effect_count(bus); ++e) audio->set_bus_effect_enabled(bus, e, false);
    }
}

void Music::music_effect(const std::string& effect) {
    if (MusicPlayer* active = get_active_musicplayer()) active->music_effect(effect);
}

void Music::set_beat(double bpm) {
    if (!(bpm > 0)) {
        engine::log::warning("Music: set_beat needs a tempo above 0, got " + engine::str::num(bpm));
        return;
    }
    beat_timer_->start(60.0 / bpm);
}

double Music::get_beat_period() const { return beat_timer_->get_wait_time(); }

void Music::on_beat_timeout() { emit_signal(SIGNAL_MUSIC_BEAT); }

// ---- sounds

void Music::play_sample(const std::string& path) {
    AudioStreamPtr stream = load_stream(path);
    if (!stream) return;
    sample_player_->set_stream(stream);
    sample_player_->play();
}

void Music::play_fanfare() { fanfare_player_->play(); }

void Music::set_bus_effect(int bus, int effect, bool on) {
    engine::AudioServer* audio = engine::AudioServer::get();
    if (!audio) return;
    if (bus >= audio->get_bus_count() || effect >= audio->get_bus_effect_count(bus)) {
        engine::log::warning("Music: bus " + std::to_string(bus) + " has no effect " + std::to_string(effect));
        return;
    }
    audio->set_bus_effect_enabled(bus, effect, on);
}

void Music::fade_bus_in() { set_bus_effect(BUS_EFFECTS, 0, true); }

void Music::fade_bus_out() { set_bus_effect(BUS_EFFECTS, 0, false); }

// ---- the cache thread

engine::Task<void> Music::cache_after_start() {
    Helper::debug_output("initiate music manager", 2);
    // Lets the first scene appear before the loads begin.
    co_await engine::wait_frames(CACHE_DELAY_FRAMES);
    start_music_cache();
}

void Music::start_music_cache() {
    if (cache_started_) return;
    cache_started_ = true;
    std::vector<std::string> paths;
    for (const TrackRecord& t : track_list())
        for (std::string_view p : {t.ambient, t.intense})
            if (!p.empty()) paths.emplace_back(p);
    Helper::debug_output("caching music tracks ...", 2);
    cache_stop_ = false;
    cache_thread_ = std::thread([this, paths = std::move(paths)] {
        // Only the constant table, the thread-safe resource cache and music_cache_ are
        // touched here.
        for (const std::string& path : paths) {
            if (cache_stop_.load()) return;
            AudioStreamPtr stream = load_stream(path);
            if (!stream) continue;
            std::lock_guard lock(cache_mutex_);
            music_cache_.push_back(std::move(stream));
        }
        cache_done_ = true;
    });
}

void Music::stop_music_cache() {
    cache_stop_ = true;
    if (cache_thread_.joinable()) cache_thread_.join();
}

std::vector<AudioStreamPtr> Music::get_music_cache() const {
    std::lock_guard lock(cache_mutex_);
    return music_cache_;
}

}  // namespace game
