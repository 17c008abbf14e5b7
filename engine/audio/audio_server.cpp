/*
 * Runs the program's side of audio: it owns the driver, the mixer, a copy of the bus layout and an
 * entry for each playback. Setters check their arguments, update the copy if the setting lives
 * there, and submit a command to the mixer, so bus settings can be read back without asking it.
 * Answers return as mixer events, which flush_notifications() must drain regularly: that is where
 * finished voices and replaced buses are freed and callbacks run. With a manual driver, sound only
 * progresses through advance() or mix().
 */
#include "engine/audio/audio_server.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_driver_null.hpp"
#include "engine/audio/audio_driver_sdl.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/resource_loader.hpp"

namespace engine {

namespace {

std::unique_ptr<AudioServer>& instance() {
    static std::unique_ptr<AudioServer> s;
    return s;
}

float gain_of(double db) { return float(math::db2linear(db)); }

// Pitch limits shared by play() and set_playback_pitch_scale(): 0 or a negative pitch becomes
// 0.01, and 20 becomes 16. Values that are not finite become 1 instead.
constexpr double MIN_PITCH = 0.01;
constexpr double MAX_PITCH = 16.0;

}  // namespace

AudioServer* AudioServer::create(const Config& config) {
    auto& s = instance();
    // An existing server is returned as it is, and the new config is ignored.
    if (s) {
        log::warning("audio: the audio server exists already; destroy() it before creating another");
        return s.get();
    }
    s.reset(new AudioServer(config));
    return s.get();
}

void AudioServer::destroy() { instance().reset(); }

AudioServer* AudioServer::try_get() { return instance().get(); }

AudioServer::AudioServer(const Config& config) {
    int rate = config.mix_rate;
    // A bad rate is replaced outright, while a bad block size is moved to the nearest limit: 32
    // frames become 64.
    if (rate < 8000 || rate > 192000) {
        log::warning("audio: mix rate " + std::to_string(rate) + " is out of range; using 48000");
        rate = 48000;
    }
    int block = std::clamp(config.block_frames, 64, 8192);
    if (config.driver == DriverKind::SDL) {
        auto sdl = std::make_unique<AudioDriverSdl>();
        if (sdl->open(rate, block) == Error::OK) driver_ = std::move(sdl);
        else log::warning("audio: no audio device; continuing without sound");
    }
    // Also reached when SDL failed to open. The null driver is then manual, because the config
    // asked for SDL and not NONE_REALTIME, so advance() keeps playbacks progressing silently.
    if (!driver_) {
        driver_ = std::make_unique<AudioDriverNull>(config.driver == DriverKind::NONE_REALTIME);
        driver_->open(rate, block);
    }
    layout_ = AudioBusLayout::make_default();
    // Built after the driver is open, because the device may have granted another rate than the
    // one asked for. Starting the driver comes last, since its thread may call the mixer straight
    // away.
    mixer_ = std::make_unique<Mixer>(driver_->get_mix_rate(), block);
    mixer_->set_measure_levels(config.measure_levels);
    driver_->start(mixer_.get());
}

AudioServer::~AudioServer() {
    // Stop the mixing thread first: after close() nothing else touches the mixer.
    driver_->close();
    MixerEvent ev;
    // Voices and buses in undelivered events belong to whoever polls them, so they are freed here,
    // without callbacks. An event that lacks one of the two holds null, which delete ignores.
    while (mixer_->poll_event(ev)) {
        delete ev.voice;
        delete ev.buses;
    }
    mixer_.reset();
}

const char* AudioServer::get_driver_name() const { return driver_->name(); }

// ---- buses ----

bool AudioServer::check_bus(int bus, const char* what) const {
    if (bus >= 0 && bus < get_bus_count()) return true;
    log::error(std::string("audio: ") + what + ": no bus " + std::to_string(bus) + " (there are " +
               std::to_string(get_bus_count()) + ")");
    return false;
}

bool AudioServer::check_effect(int bus, int effect, const char* what) const {
    if (!check_bus(bus, what)) return false;
    if (effect >= 0 && effect < int(layout_.buses[size_t(bus)].effects.size())) return true;
    log::error(std::string("audio: ") + what + ": bus " + layout_.buses[size_t(bus)].name + " has no effect " +
               std::to_string(effect));
    return false;
}

void AudioServer::set_bus_layout(AudioBusLayout layout) {
    layout.normalise("bus layout");
    if (layout.buses.size() > size_t(Mixer::MAX_BUSES)) {
        log::warning("audio: only " + std::to_string(Mixer::MAX_BUSES) + " buses are mixed; the rest are dropped");
        // Cutting the tail leaves no dangling sends, because after normalise() a bus only sends to
        // an earlier one.
        layout.buses.resize(Mixer::MAX_BUSES);
    }
    layout_ = std::move(layout);
    MixerCommand c;
    c.kind = MixerCommand::SET_BUSES;
    // The whole bus set is built here rather than on the mixing thread. The set it replaces comes
    // back as a BUSES_RETIRED event and is deleted in flush_notifications().
    c.buses = Mixer::build_buses(layout_, mixer_->get_mix_rate(), mixer_->get_block_frames());
    mixer_->submit(std::move(c));
}

Error AudioServer::load_bus_layout(std::string_view path) {
    std::string text;
    Error err = ResourceLoader::read_file(path, text);
    if (err != Error::OK) {
        log::error("audio: cannot read bus layout " + std::string(path));
        return err;
    }
    AudioBusLayout layout;
    std::string why;
    err = AudioBusLayout::parse_json(text, path, layout, why);
    if (err != Error::OK) {
        log::error("audio: " + why);
        return err;
    }
    // Done here as well as in set_bus_layout() so that repair warnings name the file. A read or
    // parse failure returns earlier and leaves the current layout in place.
    layout.normalise(path);
    set_bus_layout(std::move(layout));
    return Error::OK;
}

std::string AudioServer::get_bus_name(int bus) const {
    // Unlike the other bus getters, a bad index gives an empty name without logging an error.
    return bus >= 0 && bus < get_bus_count() ? layout_.buses[size_t(bus)].name : std::string();
}

void AudioServer::send_bus_gain(int bus) {
    const AudioBusDesc& d = layout_.buses[size_t(bus)];
    MixerCommand c;
    c.kind = MixerCommand::SET_BUS_GAIN;
    c.bus = bus;
    // Mute only zeroes the gain that is sent; volume_db stays in the layout, so unmuting restores
    // the old level. A volume set while muted is remembered but not heard until then.
    c.a = d.mute ? 0.0 : gain_of(d.volume_db);
    mixer_->submit(std::move(c));
}

void AudioServer::set_bus_volume_db(int bus, double db) {
    if (!check_bus(bus, "set_bus_volume_db")) return;
    // Rejected rather than replaced, so the bus keeps its previous volume.
    if (!std::isfinite(db)) {
        log::error("audio: set_bus_volume_db: the volume is not a number");
        return;
    }
    layout_.buses[size_t(bus)].volume_db = db;
    send_bus_gain(bus);
}

double AudioServer::get_bus_volume_db(int bus) const {
    return check_bus(bus, "get_bus_volume_db") ? layout_.buses[size_t(bus)].volume_db : 0.0;
}

void AudioServer::set_bus_mute(int bus, bool mute) {
    if (!check_bus(bus, "set_bus_mute")) return;
    layout_.buses[size_t(bus)].mute = mute;
    send_bus_gain(bus);
}

bool AudioServer::is_bus_mute(int bus) const {
    return check_bus(bus, "is_bus_mute") && layout_.buses[size_t(bus)].mute;
}

void AudioServer::set_bus_bypass_effects(int bus, bool bypass) {
    if (!check_bus(bus, "set_bus_bypass_effects")) return;
    layout_.buses[size_t(bus)].bypass_effects = bypass;
    MixerCommand c;
    c.kind = MixerCommand::SET_BUS_BYPASS;
    c.bus = bus;
    c.flag = bypass;
    mixer_->submit(std::move(c));
}

bool AudioServer::is_bus_bypassing_effects(int bus) const {
    return check_bus(bus, "is_bus_bypassing_effects") && layout_.buses[size_t(bus)].bypass_effects;
}

int AudioServer::get_bus_effect_count(int bus) const {
    return check_bus(bus, "get_bus_effect_count") ? int(layout_.buses[size_t(bus)].effects.size()) : 0;
}

void AudioServer::set_bus_effect_enabled(int bus, int effect, bool enabled) {
    if (!check_effect(bus, effect, "set_bus_effect_enabled")) return;
    layout_.buses[size_t(bus)].effects[size_t(effect)].enabled = enabled;
    MixerCommand c;
    c.kind = MixerCommand::SET_EFFECT_ENABLED;
    c.bus = bus;
    c.index = effect;
    c.flag = enabled;
    mixer_->submit(std::move(c));
}

bool AudioServer::is_bus_effect_enabled(int bus, int effect) const {
    return check_effect(bus, effect, "is_bus_effect_enabled") &&
           layout_.buses[size_t(bus)].effects[size_t(effect)].enabled;
}

AudioEffectKind AudioServer::get_bus_effect_kind(int bus, int effect) const {
    // LOW_PASS is also the answer for a bad index; only the logged error tells the two cases
    // apart.
    return check_effect(bus, effect, "get_bus_effect_kind") ? layout_.buses[size_t(bus)].effects[size_t(effect)].kind
                                                            : AudioEffectKind::LOW_PASS;
}

Error AudioServer::set_bus_effect_param(int bus, int effect, std::string_view param, double value) {
    if (!check_effect(bus, effect, "set_bus_effect_param")) return Error::ERR_INVALID_PARAMETER;
    AudioEffectDesc& d = layout_.buses[size_t(bus)].effects[size_t(effect)];
    int idx = AudioEffect::find_param(d.kind, param);
    if (idx < 0 || !std::isfinite(value)) {
        log::error("audio: set_bus_effect_param: " + std::string(AudioEffect::kind_name(d.kind)) +
                   " has no parameter " + std::string(param) + " or the value is not a number");
        return Error::ERR_INVALID_PARAMETER;
    }
    const AudioEffectParam& p = AudioEffect::params_of(d.kind)[size_t(idx)];
    // Clamped before it is stored, so get_bus_effect_param() reports the value in use: a cutoff_hz
    // of 50000 reads back as 20000.
    d.params[size_t(idx)] = std::clamp(value, p.min_value, p.max_value);
    MixerCommand c;
    c.kind = MixerCommand::SET_EFFECT_PARAM;
    c.bus = bus;
    c.index = effect;
    c.param = idx;
    c.a = d.params[size_t(idx)];
    mixer_->submit(std::move(c));
    return Error::OK;
}

double AudioServer::get_bus_effect_param(int bus, int effect, std::string_view param) const {
    if (!check_effect(bus, effect, "get_bus_effect_param")) return 0.0;
    const AudioEffectDesc& d = layout_.buses[size_t(bus)].effects[size_t(effect)];
    int idx = AudioEffect::find_param(d.kind, param);
    if (idx < 0) {
        log::error("audio: get_bus_effect_param: " + std::string(AudioEffect::kind_name(d.kind)) +
                   " has no parameter " + std::string(param));
        return 0.0;
    }
    return d.params[size_t(idx)];
}

AudioBusLevels AudioServer::get_bus_levels(int bus) const {
    return check_bus(bus, "get_bus_levels") ? mixer_->get_levels(bus) : AudioBusLevels{};
}

// ---- playbacks ----

AudioServer::PlaybackId AudioServer::play(const AudioStreamPtr& stream, const PlayParams& p) {
    if (!stream) {
        log::warning("audio: play: no stream");
        return INVALID_PLAYBACK;
    }
    // A stopped or finished playback still counts here until flush_notifications() removes its
    // entry, so starting many sounds between two flushes can hit the limit early.
    if (entries_.size() >= size_t(Mixer::MAX_VOICES)) {
        log::warning("audio: play: " + std::to_string(Mixer::MAX_VOICES) + " voices already play; " +
                     (stream->get_path().empty() ? std::string("a stream") : stream->get_path()) + " is dropped");
        return INVALID_PLAYBACK;
    }
    auto playback = stream->instance_playback();
    int64_t start = 0;
    if (p.from_position > 0.0 && std::isfinite(p.from_position)) {
        // Counted in the stream's own frames, not the mixer's: 2.5 s into a 44100 Hz stream is
        // frame 110250. A position past the end is held to the stream's length.
        start = std::min<int64_t>(int64_t(std::llround(p.from_position * stream->get_sample_rate())),
                                  stream->get_length_frames());
        // Seeking a compressed stream can take a while; it happens here, not in the mixer.
        if (playback) playback->seek(start);
    }
    PlaybackId id = next_id_++;
    auto voice = std::make_unique<Voice>(id, stream, std::move(playback), start, mixer_->get_mix_rate());
    // A volume that is not finite plays silently instead of failing the call.
    voice->volume = std::isfinite(p.volume_db) ? gain_of(p.volume_db) : 0.0f;
    voice->pitch_scale = std::isfinite(p.pitch_scale) ? std::clamp(p.pitch_scale, MIN_PITCH, MAX_PITCH) : 1.0;
    if (p.bus < 0 || p.bus >= get_bus_count()) {
        log::warning("audio: play: no bus " + std::to_string(p.bus) + "; playing on " + get_bus_name(0));
        voice->bus = 0;
    } else {
        voice->bus = p.bus;
    }
    voice->paused = p.paused;
    voice->positional = p.positional;
    voice->position = p.position;
    voice->max_distance = p.max_distance;
    voice->attenuation = p.attenuation;
    // The raw pointer must be taken before the voice is moved into the command. The entry also
    // holds the stream, whose path a later warning may need.
    entries_[id] = Entry{voice.get(), false, stream, p.on_event};
    MixerCommand c;
    c.kind = MixerCommand::PLAY;
    c.id = id;
    c.voice = std::move(voice);
    mixer_->submit(std::move(c));
    return id;
}

void AudioServer::send(MixerCommand::Kind kind, PlaybackId id, double a, double b, bool flag, int bus) {
    MixerCommand c;
    c.kind = kind;
    c.id = id;
    c.a = a;
    c.b = b;
    c.flag = flag;
    c.bus = bus;
    mixer_->submit(std::move(c));
}

void AudioServer::stop(PlaybackId id) {
    auto it = entries_.find(id);
    // The entry stays until the mixer hands the voice back; the flag makes a second stop() do
    // nothing and suppresses callbacks for events already queued.
    if (it == entries_.end() || it->second.stopped) return;
    it->second.stopped = true;
    send(MixerCommand::STOP, id);
}

bool AudioServer::is_playing(PlaybackId id) const {
    auto it = entries_.find(id);
    // Turns false as soon as stop() is called. A paused playback counts as playing, and so does
    // one that has ended but whose event has not been flushed yet.
    return it != entries_.end() && !it->second.stopped;
}

double AudioServer::get_playback_position(PlaybackId id) const {
    auto it = entries_.find(id);
    // The voice can be read here because it is deleted only in flush_notifications(), which
    // removes the entry first. Unknown ids give 0.
    return it != entries_.end() && it->second.voice ? it->second.voice->get_position() : 0.0;
}

void AudioServer::set_playback_volume_db(PlaybackId id, double db) {
    if (!is_playing(id)) return;
    send(MixerCommand::SET_VOLUME, id, std::isfinite(db) ? gain_of(db) : 0.0);
}

void AudioServer::set_playback_pitch_scale(PlaybackId id, double pitch) {
    if (!is_playing(id)) return;
    send(MixerCommand::SET_PITCH, id, std::isfinite(pitch) ? std::clamp(pitch, MIN_PITCH, MAX_PITCH) : 1.0);
}

void AudioServer::set_playback_bus(PlaybackId id, int bus) {
    if (!is_playing(id)) return;
    // A bad index is logged and the sound moves to bus 0, the same fallback as in play().
    if (!check_bus(bus, "set_playback_bus")) bus = 0;
    send(MixerCommand::SET_BUS, id, 0, 0, false, bus);
}

void AudioServer::set_playback_paused(PlaybackId id, bool paused) {
    if (!is_playing(id)) return;
    send(MixerCommand::SET_PAUSED, id, 0, 0, paused);
}

void AudioServer::set_playback_position_2d(PlaybackId id, Vector2 position) {
    if (!is_playing(id)) return;
    send(MixerCommand::SET_POSITION, id, position.x, position.y);
}

void AudioServer::set_playback_attenuation(PlaybackId id, double max_distance, double attenuation) {
    if (!is_playing(id)) return;
    send(MixerCommand::SET_ATTENUATION, id, max_distance, attenuation);
}

void AudioServer::set_listener_position(Vector2 position) {
    // Callers can set this every frame; an unchanged position sends no command.
    if (position == listener_) return;
    listener_ = position;
    send(MixerCommand::SET_LISTENER, 0, position.x, position.y);
}

void AudioServer::flush_notifications() {
    // Callbacks may play or stop sounds, so each event is finished with before its callback.
    MixerEvent ev;
    while (mixer_->poll_event(ev)) {
        switch (ev.kind) {
            case MixerEvent::BUSES_RETIRED: delete ev.buses; break;
            case MixerEvent::LOOPED: {
                auto it = entries_.find(ev.id);
                if (it != entries_.end() && !it->second.stopped && it->second.on_event) {
                    // The copy stays alive even if the callback leads to this entry being erased.
                    PlaybackCallback cb = it->second.on_event;
                    cb(ev.id, PlaybackEvent::LOOPED);
                }
                break;
            }
            case MixerEvent::FINISHED:
            case MixerEvent::STOPPED: {
                // Takes ownership before the lookup, so the voice is freed even when no entry is
                // found.
                std::unique_ptr<Voice> dead(ev.voice);
                auto it = entries_.find(ev.id);
                if (it == entries_.end()) break;
                // Moving the entry out and erasing it first means the callback sees this id as no
                // longer playing, and its slot is free for a new play().
                Entry e = std::move(it->second);
                entries_.erase(it);
                if (ev.error)
                    log::warning(
                        "audio: " + (e.stream->get_path().empty() ? std::string("a stream") : e.stream->get_path()) +
                        " could not be looped; it stopped");
                // A sound that ended by itself after stop() was called reports nothing, since
                // `stopped` is already set.
                if (ev.kind == MixerEvent::FINISHED && !e.stopped && e.on_event)
                    e.on_event(ev.id, PlaybackEvent::FINISHED);
                break;
            }
        }
    }
}

void AudioServer::mix(int frames, float* out) {
    if (!driver_->is_manual()) {
        log::error("audio: mix() is for the manual null driver; this driver mixes on its own thread");
        return;
    }
    if (frames > 0) mixer_->mix(out, frames);
}

void AudioServer::advance(double seconds) {
    if (!driver_->is_manual() || !(seconds > 0.0)) return;
    // The fraction of a frame is carried over so that rounding does not lose time. At 48000 Hz,
    // 0.0167 s is 801.6 frames: 801 are mixed now, and the same step next time makes 802.2, so
    // 802.
    double want = seconds * get_mix_rate() + advance_carry_;
    auto frames = int64_t(want);
    advance_carry_ = want - double(frames);
    // Bounded so that a long hitch does not mix minutes of audio in one frame.
    frames = std::min<int64_t>(frames, get_mix_rate());
    while (frames > 0) {
        // Split to the mixer's block size: with blocks of 512, 800 frames are mixed as 512 and
        // then 288. The null output discards the sound but still moves the playbacks on.
        int n = int(std::min<int64_t>(frames, mixer_->get_block_frames()));
        mixer_->mix(nullptr, n);
        frames -= n;
    }
}

}  // namespace engine
