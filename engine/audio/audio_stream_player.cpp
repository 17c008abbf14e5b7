#include "engine/audio/audio_stream_player.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/scene/object_db.hpp"

namespace engine {

VREGISTER(AudioStreamPlayer)

void AudioStreamPlayer::bind(ClassBuilder<AudioStreamPlayer>& b) {
    b.property("stream", &AudioStreamPlayer::get_stream, &AudioStreamPlayer::set_stream);
    b.property("volume_db", &AudioStreamPlayer::get_volume_db, &AudioStreamPlayer::set_volume_db);
    b.property("pitch_scale", &AudioStreamPlayer::get_pitch_scale, &AudioStreamPlayer::set_pitch_scale);
    b.property("bus", &AudioStreamPlayer::get_bus, &AudioStreamPlayer::set_bus);
    b.property("autoplay", &AudioStreamPlayer::is_autoplay_enabled, &AudioStreamPlayer::set_autoplay);
    b.property("stream_paused", &AudioStreamPlayer::get_stream_paused, &AudioStreamPlayer::set_stream_paused);
    b.property("playing", &AudioStreamPlayer::is_playing, &AudioStreamPlayer::set_playing_prop);
    b.method("play", &AudioStreamPlayer::play, {0.0});
    b.method("stop", &AudioStreamPlayer::stop);
    b.method("is_playing", &AudioStreamPlayer::is_playing);
    b.method("get_playback_position", &AudioStreamPlayer::get_playback_position);
    b.method("seek", &AudioStreamPlayer::seek);
    b.signal(SIGNAL_FINISHED);
}

AudioStreamPlayer::~AudioStreamPlayer() {
    if (AudioServer* s = AudioServer::get()) s->stop(playback_);
}

void AudioStreamPlayer::set_stream(AudioStreamPtr stream) {
    if (stream == stream_) return;
    stop();
    stream_ = std::move(stream);
}

Error AudioStreamPlayer::set_stream_path(const std::string& path) {
    Error err = Error::OK;
    auto res = ResourceLoader::load(path, &err);
    auto stream = std::dynamic_pointer_cast<AudioStream>(res);
    if (!stream) {
        if (res) log::error("audio: " + get_name() + ": " + path + " is not a sound");
        return err == Error::OK ? Error::ERR_INVALID_DATA : err;
    }
    set_stream(std::move(stream));
    return Error::OK;
}

int AudioStreamPlayer::resolve_bus(bool warn) const {
    AudioServer* s = AudioServer::get();
    int bus = s ? s->get_bus_index(bus_) : -1;
    if (bus < 0) {
        if (warn && s) log::warning("audio: " + get_name() + ": no bus named \"" + bus_ + "\"; playing on the master bus");
        return 0;
    }
    return bus;
}

AudioServer::PlayParams AudioStreamPlayer::make_params(double from) const {
    AudioServer::PlayParams p;
    p.from_position = from;
    p.volume_db = volume_db_;
    p.pitch_scale = pitch_scale_;
    p.bus = resolve_bus(true);
    p.paused = stream_paused_ || tree_paused_;
    return p;
}

void AudioStreamPlayer::play(double from) {
    AudioServer* s = AudioServer::get();
    if (!s) return;  // no sound in this run
    if (!is_inside_tree()) {
        log::warning("audio: " + get_name() + ": play() needs the player to be in the tree");
        return;
    }
    s->stop(playback_);
    playback_ = AudioServer::INVALID_PLAYBACK;
    if (!stream_) {
        log::warning("audio: " + get_name() + ": play() without a stream");
        return;
    }
    AudioServer::PlayParams p = make_params(from);
    ObjectID self = get_instance_id();
    // The node may be gone by the time the mixer's report is delivered.
    p.on_event = [self](AudioServer::PlaybackId id, AudioServer::PlaybackEvent e) {
        if (auto* player = dynamic_cast<AudioStreamPlayer*>(ObjectDB::get(self))) player->on_playback_event(id, e);
    };
    playback_ = s->play(stream_, p);
}

void AudioStreamPlayer::on_playback_event(AudioServer::PlaybackId id, AudioServer::PlaybackEvent e) {
    if (id != playback_ || e != AudioServer::PlaybackEvent::FINISHED) return;
    playback_ = AudioServer::INVALID_PLAYBACK;
    emit_signal(SIGNAL_FINISHED);
}

void AudioStreamPlayer::stop() {
    if (AudioServer* s = AudioServer::get()) s->stop(playback_);
    playback_ = AudioServer::INVALID_PLAYBACK;
}

bool AudioStreamPlayer::is_playing() const {
    AudioServer* s = AudioServer::get();
    return s && s->is_playing(playback_);
}

double AudioStreamPlayer::get_playback_position() const {
    AudioServer* s = AudioServer::get();
    return s && s->is_playing(playback_) ? s->get_playback_position(playback_) : 0.0;
}

void AudioStreamPlayer::seek(double to) {
    if (is_playing()) play(to);
}

void AudioStreamPlayer::set_playing_prop(bool on) {
    if (on == is_playing()) return;
    if (on) play();
    else stop();
}

void AudioStreamPlayer::set_volume_db(double db) {
    if (!std::isfinite(db)) return;
    volume_db_ = db;
    if (AudioServer* s = AudioServer::get()) s->set_playback_volume_db(playback_, db);
}

void AudioStreamPlayer::set_pitch_scale(double pitch) {
    if (!std::isfinite(pitch) || pitch <= 0.0) {
        log::warning("audio: " + get_name() + ": pitch_scale must be above 0");
        return;
    }
    pitch_scale_ = pitch;
    if (AudioServer* s = AudioServer::get()) s->set_playback_pitch_scale(playback_, pitch);
}

void AudioStreamPlayer::set_bus(const std::string& bus) {
    bus_ = bus;
    if (AudioServer* s = AudioServer::get(); s && s->is_playing(playback_)) s->set_playback_bus(playback_, resolve_bus(true));
}

void AudioStreamPlayer::set_stream_paused(bool paused) {
    stream_paused_ = paused;
    update_paused();
}

void AudioStreamPlayer::update_paused() {
    if (AudioServer* s = AudioServer::get()) s->set_playback_paused(playback_, stream_paused_ || tree_paused_);
}

void AudioStreamPlayer::_enter_tree() {
    tree_paused_ = !can_process();
    update_paused();
    if (autoplay_ && !is_playing()) play();
}

void AudioStreamPlayer::_exit_tree() { stop(); }

void AudioStreamPlayer::_notification(int what) {
    if (what == NOTIFICATION_PAUSED || what == NOTIFICATION_UNPAUSED) {
        tree_paused_ = !can_process();
        update_paused();
    }
}

}  // namespace engine
