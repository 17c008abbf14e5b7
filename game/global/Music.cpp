/*
 * Plays looping tracks by key, one-shot sounds and a beat signal, and loads the track files ahead
 * on a worker thread. A manifest is parsed into a table of checked records; music_play looks a key
 * up there, loads its layers, hands them to a new MusicPlayer and retires the old one. Three name
 * fields (current, overwrite and remembered key) decide what a request does, so the order in which
 * they are written matters. The loading loop shares a mutex-guarded list and two atomic flags with
 * the main thread, and its thread must be joined before the object dies.
 */
#include "game/global/Music.hpp"

#include <cmath>
#include <memory>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/strings.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/timer.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Singletons.hpp"

namespace game {

using engine::AudioStreamPlayer;
using engine::AudioStreamPtr;
using engine::Error;

namespace {

// Searches only the records accepted so far. An entry left out for a fault does not reserve its
// key: if entry 0 is "a" without a bpm, a valid entry 1 named "a" is still taken.
bool find_in(const std::vector<Music::TrackRecord>& tracks, const std::string& key) {
    for (const Music::TrackRecord& t : tracks)
        if (t.key == key) return true;
    return false;
}

// Used by the main thread and by the cache thread. An empty path, as in a track without an intense
// layer, gives null without asking the loader, so callers must allow for null.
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

std::vector<Music::TrackRecord> Music::parse_track_list(std::string_view text, const std::string& file) {
    std::vector<TrackRecord> tracks;
    engine::Dictionary manifest;
    engine::json::ParseError where;
    if (engine::json::parse_object(text, manifest, &where) != Error::OK) {
        engine::log::error(file + ": line " + std::to_string(where.line) + ": " +
                           (where.message.empty() ? "not a JSON object" : where.message) + "; no music plays");
        return tracks;
    }
    const engine::Variant list = manifest.get("music", engine::Variant());
    if (list.type() != engine::Variant::Type::ARRAY) {
        engine::log::error(file + ": no \"music\" list; no music plays");
        return tracks;
    }
    // A field of another type counts as missing: a key written as the number 7 becomes an empty
    // string and the entry is refused, not converted.
    auto text_of = [](const engine::Dictionary& d, const char* field) {
        const engine::Variant v = d.get(field, engine::Variant());
        return v.type() == engine::Variant::Type::STRING ? v.to_string() : std::string();
    };
    auto is_number = [](const engine::Variant& v) {
        return v.type() == engine::Variant::Type::INT || v.type() == engine::Variant::Type::FLOAT;
    };
    const engine::Array entries = list.to_array();
    for (int i = 0; i < entries.size(); ++i) {
        const std::string where_text = file + ": track " + std::to_string(i);
        if (entries[i].type() != engine::Variant::Type::DICTIONARY) {
            engine::log::error(where_text + " is not an object; left out");
            continue;
        }
        const engine::Dictionary e = entries[i].to_dictionary();
        TrackRecord t;
        t.key = text_of(e, "key");
        t.ambient = text_of(e, "ambient");
        t.intense = text_of(e, "intense");
        // The two defaults act differently: a missing loop becomes the number 0 and passes, while
        // a missing bpm becomes a null Variant, which is_number refuses.
        const engine::Variant loop = e.get("loop", 0), bpm = e.get("bpm", engine::Variant());
        auto positive = [&](const engine::Variant& v, bool zero_too) {
            const double d = v.to_float();
            return is_number(v) && std::isfinite(d) && (d > 0 || (zero_too && d == 0));
        };
        // The beat period is 60 / bpm: a tempo that is not a positive number would stop the
        // beat timer or run it on every frame.
        const char* fault = nullptr;
        if (t.key.empty()) fault = "has no key";
        else if (find_in(tracks, t.key)) fault = "repeats an earlier key";
        else if (t.ambient.empty()) fault = "has no ambient layer";
        else if (!positive(bpm, false)) fault = "has no bpm above 0";
        else if (!positive(loop, true)) fault = "has no loop offset of 0 s or more";
        if (fault) {
            engine::log::error(where_text + (t.key.empty() ? "" : " (" + t.key + ")") + " " + fault + "; left out");
            continue;
        }
        t.loop = loop.to_float();
        t.bpm = bpm.to_float();
        tracks.push_back(std::move(t));
    }
    return tracks;
}

const std::vector<Music::TrackRecord>& Music::track_list() {
    // Read once, on the main thread (Music reads it when it is made); the cache thread gets
    // its own copy of the paths. A failed read is tried again at the next call.
    static std::vector<TrackRecord> tracks;
    // The vector is filled only while it is empty and then left alone, so the pointers
    // find_track() hands out stay valid for the rest of the run.
    if (tracks.empty()) {
        std::string text;
        const Error err = engine::ResourceLoader::read_file(TRACK_MANIFEST, text);
        if (err != Error::OK)
            engine::log::error(std::string(TRACK_MANIFEST) + " cannot be read (" + engine::error_name(err) +
                               "); no music plays");
        else tracks = parse_track_list(text, TRACK_MANIFEST);
    }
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
    track_list();  // read here, on the main thread, before the cache thread copies its paths

    // A player without streams stands in until the first track, so that intensity and speed calls
    // have a receiver from the start.
    active_musicplayer_ = add_new<MusicPlayer>("MusicPlayer");
    // The beat follows the music, and the music plays on real time: the beat timer counts
    // unscaled seconds, whatever the time scale (hit stops, slow motion).
    beat_timer_ = add_new<engine::Timer>("BeatTimer");
    beat_timer_->set_ignore_time_scale(true);
    beat_timer_->connect(engine::scene::signals::TIMEOUT, this, &Music::on_beat_timeout);
    sample_player_ = add_new<AudioStreamPlayer>("SamplePlayer");
    fanfare_player_ = add_new<AudioStreamPlayer>("FanfarePlayer");
    for (AudioStreamPlayer* p : {sample_player_, fanfare_player_}) p->set_bus(EFFECTS_BUS);
}

Music::~Music() {
    // The thread uses this object's members, and destroying a std::thread that is still joinable
    // ends the program, so it is joined before anything else.
    stop_music_cache();
    Singletons::remove(*this);
}

void Music::_enter_tree() {
    // The engine's shutdown runs before the tree is torn down: the thread is stopped there
    // already, before the audio server and the singletons go.
    if (shutdown_hooked_) return;
    if (engine::Engine* e = engine::Engine::try_get()) {
        shutdown_hooked_ = true;
        // The hook may outlive this node, so it holds a handle and does nothing once the node is
        // gone.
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
        // The flag is the thread's last write, so this join has next to nothing to wait for. A run
        // that was stopped early never sets the flag and is joined in stop_music_cache() instead.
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
    // The lookup comes before the overwrite test, so that an unknown key is reported at once and
    // never becomes the remembered track.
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
    // The player becomes a child of this node first, because its music_play() starts the streams
    // only if they are inside the tree.
    MusicPlayer* player = add_new<MusicPlayer>("MusicPlayer");
    player->music_play(&track);
    // The old player frees itself after its fade, so two players sound at once for a while: 1.5 s
    // of fade in against 2 s of fade out.
    if (active) active->music_stop(true);
    active_musicplayer_ = player;
    // Restarting the timer right after the streams start puts the beat in step with the track's
    // beginning; at 120 bpm it fires every 0.5 s.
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
    // Saved before music_play() replaces the current key.
    if (!current_track_name.empty()) buffer_track_name = current_track_name;
    music_play(track);
    // Set last: with this field filled, music_play() would only store the key in buffer_track_name
    // and start nothing.
    overwrite_track_name = track;
}

void Music::music_stop_overwrite() {
    // Cleared first, or music_play() below would take the remembered track for a request made
    // during an overwrite and only buffer it. With nothing remembered, the overwrite track plays
    // on.
    overwrite_track_name.clear();
    if (!buffer_track_name.empty()) {
        const std::string remembered = buffer_track_name;
        music_play(remembered);
        buffer_track_name.clear();
    }
}

void Music::music_stop() {
    // Ending the overwrite may swap the active player, so the player to fade is looked up
    // afterwards. The remembered track is then the current key, and a later music_play() can fade
    // it in.
    if (!overwrite_track_name.empty()) music_stop_overwrite();
    if (MusicPlayer* active = get_active_musicplayer()) active->music_stop();
}

void Music::music_change_intensity(INTENSITY direction, engine::Node* npc) {
    if (npc) {
        // Membership is settled before the player is asked, because the player decides by the size
        // of the group. The same character reporting UP twice still counts once.
        const bool in_group = npc->is_in_group(GROUP_ALERT_NPCS);
        if (direction == INTENSITY::UP && !in_group) npc->add_to_group(GROUP_ALERT_NPCS);
        else if (direction == INTENSITY::DOWN && in_group) npc->remove_from_group(GROUP_ALERT_NPCS);
    }
    if (MusicPlayer* active = get_active_musicplayer()) active->music_change_intensity();
}

void Music::music_change_speed(int speed) {
    if (MusicPlayer* active = get_active_musicplayer()) active->music_change_speed(speed);
}

void Music::music_reset() {
    engine::AudioServer* audio = engine::AudioServer::try_get();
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
    // Written as a negated test so that NaN, for which bpm > 0 is false, is refused as well; the
    // running beat is then left untouched.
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
    engine::AudioServer* audio = engine::AudioServer::try_get();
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
    // Both the delayed start and a direct call can get here, and the first one wins. The thread
    // member is thus never assigned over while it is joinable, which would end the program.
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
            // The slow load happens outside the lock, so get_music_cache() waits for no more than
            // a push. A file that fails is skipped and leaves no null in the list.
            AudioStreamPtr stream = load_stream(path);
            if (!stream) continue;
            std::lock_guard lock(cache_mutex_);
            music_cache_.push_back(std::move(stream));
        }
        cache_done_ = true;
    });
}

void Music::stop_music_cache() {
    // The flag goes first: joining without it would wait for all remaining files. Calling this
    // again, or before any start, is allowed, as joinable() is false then.
    cache_stop_ = true;
    if (cache_thread_.joinable()) cache_thread_.join();
}

std::vector<AudioStreamPtr> Music::get_music_cache() const {
    std::lock_guard lock(cache_mutex_);
    return music_cache_;
}

}  // namespace game
