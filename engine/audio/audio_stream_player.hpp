#pragma once
#include <string>

#include "engine/audio/signal_names.hpp"
#include "engine/audio/stream_player_core.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// Plays one stream at a time on a bus. Properties: stream (a resource, or a resource path in
// scene files), volume_db, pitch_scale, bus (by name), autoplay, stream_paused. Signal
// "finished" when a non-looping stream has played to its end (never after stop()).
//
// Under a paused tree, a player that does not process in pause holds its sound and goes on
// from the same point when the pause ends; this is kept apart from stream_paused, which only
// the game sets. Playback speed follows the real clock, never the engine's time scale.
class AudioStreamPlayer : public Node {
    VCLASS(AudioStreamPlayer, Node)
public:
    static constexpr const char* SIGNAL_FINISHED = audio::signals::FINISHED;

    AudioStreamPlayer() = default;
    static void bind(ClassBuilder<AudioStreamPlayer>& b);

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

private:
    StreamPlayerCore core_{*this};
};

}  // namespace engine
