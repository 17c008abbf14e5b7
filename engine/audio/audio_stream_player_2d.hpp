#pragma once
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// A player heard from a place in the world: its volume falls with the distance to the
// listener (the current camera, AudioServer::set_listener_position) as
// (1 - distance / max_distance) ^ attenuation, silent from max_distance on, and it pans with
// its horizontal offset from the listener.
//
// Its world position is its `position` offset added to the parent's "global_position"
// property when the parent has one (a 2D node), otherwise the offset alone. It is sent to
// the mixer every frame it changes.
class AudioStreamPlayer2D : public AudioStreamPlayer {
    VCLASS(AudioStreamPlayer2D, AudioStreamPlayer)
public:
    static void bind(ClassBuilder<AudioStreamPlayer2D>& b);

    void set_position(Vector2 p) { position_ = p; }
    Vector2 get_position() const { return position_; }
    Vector2 get_global_position() const;
    void set_max_distance(double d);
    double get_max_distance() const { return max_distance_; }
    void set_attenuation(double a);
    double get_attenuation() const { return attenuation_; }

    void _process(double delta) override;

protected:
    AudioServer::PlayParams make_params(double from) const override;

private:
    Vector2 position_;
    mutable Vector2 sent_;  // the position the mixer has
    double max_distance_ = 2000.0;
    double attenuation_ = 1.0;
};

}  // namespace engine
