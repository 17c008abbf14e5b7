/*
 * Adds a place in the world to the shared player core. play() extends the core's parameters with
 * the position and falloff, and _process() then passes on later moves. Falloff changes are stored
 * for the next start and also sent at once to the current playback.
 */
#include "engine/audio/audio_stream_player_2d.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

VREGISTER(AudioStreamPlayer2D)

void AudioStreamPlayer2D::bind(ClassBuilder<AudioStreamPlayer2D>& b) {
    bind_stream_player(b);
    b.property("max_distance", &AudioStreamPlayer2D::get_max_distance, &AudioStreamPlayer2D::set_max_distance);
    b.property("attenuation", &AudioStreamPlayer2D::get_attenuation, &AudioStreamPlayer2D::set_attenuation);
}

void AudioStreamPlayer2D::play(double from) {
    if (!core_.can_play()) return;
    AudioServer::PlayParams p = core_.make_params(from);
    p.positional = true;
    p.position = get_global_position();
    // Records what the mixer starts with, so _process() sends nothing until the node moves.
    sent_ = p.position;
    p.max_distance = max_distance_;
    p.attenuation = attenuation_;
    core_.start(std::move(p));
}

void AudioStreamPlayer2D::set_playing(bool on) {
    if (on == is_playing()) return;
    if (on) play();
    else stop();
}

void AudioStreamPlayer2D::set_max_distance(double d) {
    // The distance is divided by this value, so zero, negative and non-finite values are refused
    // and the old one stays.
    if (!std::isfinite(d) || d <= 0.0) {
        log::warning("audio: " + get_name() + ": max_distance must be above 0");
        return;
    }
    max_distance_ = d;
    if (AudioServer* s = AudioServer::try_get())
        s->set_playback_attenuation(core_.get_playback_id(), max_distance_, attenuation_);
}

void AudioStreamPlayer2D::set_attenuation(double a) {
    // Zero is allowed: a power of 0 gives 1, so volume stays full anywhere inside max_distance.
    if (!std::isfinite(a) || a < 0.0) {
        log::warning("audio: " + get_name() + ": attenuation must be 0 or more");
        return;
    }
    attenuation_ = a;
    if (AudioServer* s = AudioServer::try_get())
        s->set_playback_attenuation(core_.get_playback_id(), max_distance_, attenuation_);
}

void AudioStreamPlayer2D::_enter_tree() {
    if (core_.enter_tree()) play();
}

void AudioStreamPlayer2D::_notification(int what) {
    Node2D::_notification(what);
    core_.notification(what);
}

void AudioStreamPlayer2D::_process(double) {
    AudioServer* s = AudioServer::try_get();
    // sent_ is left alone while nothing plays; play() sets it afresh.
    if (!s || !s->is_playing(core_.get_playback_id())) return;
    Vector2 g = get_global_position();
    if (g == sent_) return;
    sent_ = g;
    s->set_playback_position_2d(core_.get_playback_id(), g);
}

}  // namespace engine
