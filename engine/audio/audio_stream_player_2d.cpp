#include "engine/audio/audio_stream_player_2d.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

VREGISTER(AudioStreamPlayer2D)

void AudioStreamPlayer2D::bind(ClassBuilder<AudioStreamPlayer2D>& b) {
    b.property("position", &AudioStreamPlayer2D::get_position, &AudioStreamPlayer2D::set_position);
    b.property_ro("global_position", &AudioStreamPlayer2D::get_global_position);
    b.property("max_distance", &AudioStreamPlayer2D::get_max_distance, &AudioStreamPlayer2D::set_max_distance);
    b.property("attenuation", &AudioStreamPlayer2D::get_attenuation, &AudioStreamPlayer2D::set_attenuation);
}

Vector2 AudioStreamPlayer2D::get_global_position() const {
    Node* parent = get_parent();
    if (parent && parent->has_property("global_position")) {
        Variant v = parent->get("global_position");
        if (v.type() == Variant::Type::VECTOR2) return v.to_vector2() + position_;
    }
    return position_;
}

void AudioStreamPlayer2D::set_max_distance(double d) {
    if (!std::isfinite(d) || d <= 0.0) {
        log::warning("audio: " + get_name() + ": max_distance must be above 0");
        return;
    }
    max_distance_ = d;
    if (AudioServer* s = AudioServer::get()) s->set_playback_attenuation(get_playback_id(), max_distance_, attenuation_);
}

void AudioStreamPlayer2D::set_attenuation(double a) {
    if (!std::isfinite(a) || a < 0.0) {
        log::warning("audio: " + get_name() + ": attenuation must be 0 or more");
        return;
    }
    attenuation_ = a;
    if (AudioServer* s = AudioServer::get()) s->set_playback_attenuation(get_playback_id(), max_distance_, attenuation_);
}

AudioServer::PlayParams AudioStreamPlayer2D::make_params(double from) const {
    AudioServer::PlayParams p = AudioStreamPlayer::make_params(from);
    p.positional = true;
    p.position = get_global_position();
    sent_ = p.position;
    p.max_distance = max_distance_;
    p.attenuation = attenuation_;
    return p;
}

void AudioStreamPlayer2D::_process(double) {
    AudioServer* s = AudioServer::get();
    if (!s || !s->is_playing(get_playback_id())) return;
    Vector2 g = get_global_position();
    if (g == sent_) return;
    sent_ = g;
    s->set_playback_position_2d(get_playback_id(), g);
}

}  // namespace engine
