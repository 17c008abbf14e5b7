#pragma once
#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/signal_names.hpp"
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
    ~AudioStreamPlayer() override;
    static void bind(ClassBuilder<AudioStreamPlayer>& b);

    void set_stream(AudioStreamPtr stream);
    AudioStreamPtr get_stream() const { return stream_; }
    // Loads through the resource cache. A path that does not load logs and keeps the stream.
    Error set_stream_path(const std::string& path);

    // Starts from `from` seconds, cutting what this player was playing. Needs the tree.
    void play(double from = 0.0);
    void stop();
    bool is_playing() const;
    double get_playback_position() const;
    // Jumps while playing (restarts the stream at `to`); does nothing when stopped.
    void seek(double to);

    void set_volume_db(double db);
    double get_volume_db() const { return volume_db_; }
    void set_pitch_scale(double pitch);
    double get_pitch_scale() const { return pitch_scale_; }
    // A bus name that does not exist plays on the master bus, with a warning at play().
    void set_bus(const std::string& bus);
    const std::string& get_bus() const { return bus_; }
    void set_autoplay(bool on) { autoplay_ = on; }
    bool is_autoplay_enabled() const { return autoplay_; }
    void set_stream_paused(bool paused);
    bool get_stream_paused() const { return stream_paused_; }

    void _enter_tree() override;
    void _exit_tree() override;
    void _notification(int what) override;

protected:
    // What a new playback starts with; the positional player adds its position.
    virtual AudioServer::PlayParams make_params(double from) const;
    AudioServer::PlaybackId get_playback_id() const { return playback_; }

private:
    int resolve_bus(bool warn) const;
    void update_paused();
    void on_playback_event(AudioServer::PlaybackId id, AudioServer::PlaybackEvent e);
    void set_playing_prop(bool on);

    AudioStreamPtr stream_;
    double volume_db_ = 0.0;
    double pitch_scale_ = 1.0;
    std::string bus_ = "Master";
    bool autoplay_ = false;
    bool stream_paused_ = false;
    bool tree_paused_ = false;
    AudioServer::PlaybackId playback_ = AudioServer::INVALID_PLAYBACK;
};

}  // namespace engine
