#pragma once
#include <string>

#include "engine/audio/stream_player_core.hpp"
#include "engine/canvas/node2d.hpp"

namespace engine {

// A player heard from a place in the world: its volume falls with the distance to the
// listener (the current camera, AudioServer::set_listener_position) as
// (1 - distance / max_distance) ^ attenuation, silent from max_distance on, and it pans with
// its horizontal offset from the listener.
//
// A 2D node: its place is its global position, so it moves, turns and scales with its 2D
// parents. The position is sent to the mixer every frame it changes. Otherwise it plays as
// AudioStreamPlayer does, with the same properties and signal.
class AudioStreamPlayer2D : public Node2D {
    VCLASS(AudioStreamPlayer2D, Node2D)
public:
    static constexpr const char* SIGNAL_FINISHED = StreamPlayerCore::SIGNAL_FINISHED;

    AudioStreamPlayer2D() = default;
    static void bind(ClassBuilder<AudioStreamPlayer2D>& b);

    void set_stream(AudioStreamPtr stream) { core_.set_stream(std::move(stream)); }
    AudioStreamPtr get_stream() const { return core_.get_stream(); }
    // Loads through the resource cache. A path that does not load logs and keeps the stream.
    Error set_stream_path(const std::string& path) { return core_.set_stream_path(path); }

    // Starts from `from` seconds, cutting what this player was playing. Needs the tree.
    void play(double from = 0.0);
    void stop() { core_.stop(); }
    bool is_playing() const { return core_.is_playing(); }
    double get_playback_position() const { return core_.get_playback_position(); }
    // Jumps while playing (restarts the stream at `to`); does nothing when stopped.
    void seek(double to) {
        if (is_playing()) play(to);
    }
    // The "playing" property: starts from the beginning or stops.
    void set_playing(bool on);

    void set_volume_db(double db) { core_.set_volume_db(db); }
    double get_volume_db() const { return core_.get_volume_db(); }
    void set_pitch_scale(double pitch) { core_.set_pitch_scale(pitch); }
    double get_pitch_scale() const { return core_.get_pitch_scale(); }
    // A bus name that does not exist plays on the master bus, with a warning at play().
    void set_bus(const std::string& bus) { core_.set_bus(bus); }
    const std::string& get_bus() const { return core_.get_bus(); }
    void set_autoplay(bool on) { core_.set_autoplay(on); }
    bool is_autoplay_enabled() const { return core_.is_autoplay_enabled(); }
    void set_stream_paused(bool paused) { core_.set_stream_paused(paused); }
    bool get_stream_paused() const { return core_.get_stream_paused(); }

    void _enter_tree() override;
    void _exit_tree() override { core_.exit_tree(); }
    void _notification(int what) override;
    void _process(double delta) override;

    void set_max_distance(double d);
    double get_max_distance() const { return max_distance_; }
    void set_attenuation(double a);
    double get_attenuation() const { return attenuation_; }

private:
    StreamPlayerCore core_{*this};
    Vector2 sent_;  // the position the mixer has
    double max_distance_ = 2000.0;
    double attenuation_ = 1.0;
};

}  // namespace engine
