/*
 * Connects a player node to the audio server by keeping the settings and the id of one current
 * playback. Settings are stored here and also sent to the server, so they affect the sound now
 * playing and, through make_params(), the next one. The owner calls can_play(), make_params() and
 * start() in that order; start() replaces any earlier playback. Without an audio server the
 * setters still store their values, but nothing plays.
 */
#include "engine/audio/stream_player_core.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/object_db.hpp"

namespace engine {

StreamPlayerCore::~StreamPlayerCore() {
    if (AudioServer* s = AudioServer::try_get()) s->stop(playback_);
}

// Setting the same stream again leaves it playing. A different one stops the current playback and
// does not start by itself.
void StreamPlayerCore::set_stream(AudioStreamPtr stream) {
    if (stream == stream_) return;
    stop();
    stream_ = std::move(stream);
}

// On failure the current stream and its playback are left as they were. A resource of the wrong
// type gives ERR_INVALID_DATA when the loader itself reported no error.
Error StreamPlayerCore::set_stream_path(const std::string& path) {
    Error err = Error::OK;
    auto res = ResourceLoader::load(path, &err);
    auto stream = std::dynamic_pointer_cast<AudioStream>(res);
    if (!stream) {
        if (res) log::error("audio: " + owner_.get_name() + ": " + path + " is not a sound");
        return err == Error::OK ? Error::ERR_INVALID_DATA : err;
    }
    set_stream(std::move(stream));
    return Error::OK;
}

int StreamPlayerCore::resolve_bus(bool warn) const {
    AudioServer* s = AudioServer::try_get();
    int bus = s ? s->get_bus_index(bus_) : -1;
    if (bus < 0) {
        if (warn && s)
            log::warning("audio: " + owner_.get_name() + ": no bus named \"" + bus_ + "\"; playing on the master bus");
        return 0;
    }
    return bus;
}

AudioServer::PlayParams StreamPlayerCore::make_params(double from) const {
    AudioServer::PlayParams p;
    p.from_position = from;
    p.volume_db = volume_db_;
    p.pitch_scale = pitch_scale_;
    p.bus = resolve_bus(true);
    // Either pause is enough to start the playback held, and both must be lifted before it runs.
    p.paused = stream_paused_ || tree_paused_;
    return p;
}

bool StreamPlayerCore::can_play() const {
    if (!AudioServer::try_get()) return false;  // no sound in this run
    if (!owner_.is_inside_tree()) {
        log::warning("audio: " + owner_.get_name() + ": play() needs the player to be in the tree");
        return false;
    }
    return true;
}

void StreamPlayerCore::start(AudioServer::PlayParams params) {
    AudioServer* s = AudioServer::try_get();
    if (!s) return;
    s->stop(playback_);
    playback_ = AudioServer::INVALID_PLAYBACK;
    if (!stream_) {
        log::warning("audio: " + owner_.get_name() + ": play() without a stream");
        return;
    }
    ObjectID self = owner_.get_instance_id();
    // The node may be gone by the time the mixer's report is delivered; while it is alive,
    // this core (one of its members) is too.
    params.on_event = [self, this](AudioServer::PlaybackId id, AudioServer::PlaybackEvent e) {
        // The id test drops late reports from a playback that has since been replaced or stopped,
        // and loops or stops do not count as finishing.
        if (!ObjectDB::get(self) || id != playback_ || e != AudioServer::PlaybackEvent::FINISHED) return;
        // Cleared before the signal, so a handler that calls play() again does not have its new id
        // overwritten.
        playback_ = AudioServer::INVALID_PLAYBACK;
        owner_.emit_signal(SIGNAL_FINISHED);
    };
    playback_ = s->play(stream_, params);
}

void StreamPlayerCore::stop() {
    if (AudioServer* s = AudioServer::try_get()) s->stop(playback_);
    playback_ = AudioServer::INVALID_PLAYBACK;
}

bool StreamPlayerCore::is_playing() const {
    AudioServer* s = AudioServer::try_get();
    return s && s->is_playing(playback_);
}

double StreamPlayerCore::get_playback_position() const {
    AudioServer* s = AudioServer::try_get();
    return s && s->is_playing(playback_) ? s->get_playback_position(playback_) : 0.0;
}

void StreamPlayerCore::set_volume_db(double db) {
    if (!std::isfinite(db)) return;
    volume_db_ = db;
    if (AudioServer* s = AudioServer::try_get()) s->set_playback_volume_db(playback_, db);
}

void StreamPlayerCore::set_pitch_scale(double pitch) {
    if (!std::isfinite(pitch) || pitch <= 0.0) {
        log::warning("audio: " + owner_.get_name() + ": pitch_scale must be above 0");
        return;
    }
    pitch_scale_ = pitch;
    if (AudioServer* s = AudioServer::try_get()) s->set_playback_pitch_scale(playback_, pitch);
}

// The name is kept even if no such bus exists yet, and it is looked up again at the next play.
void StreamPlayerCore::set_bus(const std::string& bus) {
    bus_ = bus;
    if (AudioServer* s = AudioServer::try_get(); s && s->is_playing(playback_))
        s->set_playback_bus(playback_, resolve_bus(true));
}

void StreamPlayerCore::set_stream_paused(bool paused) {
    stream_paused_ = paused;
    update_paused();
}

void StreamPlayerCore::update_paused() {
    if (AudioServer* s = AudioServer::try_get()) s->set_playback_paused(playback_, stream_paused_ || tree_paused_);
}

// The pause state is refreshed before returning, so a playback the owner starts on a true result
// already respects it.
bool StreamPlayerCore::enter_tree() {
    tree_paused_ = !owner_.can_process();
    update_paused();
    return autoplay_ && !is_playing();
}

void StreamPlayerCore::notification(int what) {
    if (what == Node::NOTIFICATION_PAUSED || what == Node::NOTIFICATION_UNPAUSED) {
        // can_process() decides rather than the notification, as a node may be set to keep running
        // while the tree is paused.
        tree_paused_ = !owner_.can_process();
        update_paused();
    }
}

}  // namespace engine
