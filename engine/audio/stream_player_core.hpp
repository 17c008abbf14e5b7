#pragma once
#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/core/error.hpp"
#include "engine/scene/class_db.hpp"

namespace engine {

class Node;

// What AudioStreamPlayer and AudioStreamPlayer2D share: the stream, its settings and the
// playback on the audio server. Each player node owns one and forwards its calls; the node
// is the one named in log lines and the one that emits "finished".
class StreamPlayerCore {
public:
    static constexpr const char* SIGNAL_FINISHED = "finished";

    explicit StreamPlayerCore(Node& owner) : owner_(owner) {}
    ~StreamPlayerCore();
    StreamPlayerCore(const StreamPlayerCore&) = delete;
    StreamPlayerCore& operator=(const StreamPlayerCore&) = delete;

    void set_stream(AudioStreamPtr stream);
    AudioStreamPtr get_stream() const { return stream_; }
    Error set_stream_path(const std::string& path);

    // Whether play() can start now (logs why not). The owner then fills in the parameters
    // from make_params() and passes them to start().
    bool can_play() const;
    AudioServer::PlayParams make_params(double from) const;
    void start(AudioServer::PlayParams params);
    void stop();
    bool is_playing() const;
    double get_playback_position() const;

    void set_volume_db(double db);
    double get_volume_db() const { return volume_db_; }
    void set_pitch_scale(double pitch);
    double get_pitch_scale() const { return pitch_scale_; }
    void set_bus(const std::string& bus);
    const std::string& get_bus() const { return bus_; }
    void set_autoplay(bool on) { autoplay_ = on; }
    bool is_autoplay_enabled() const { return autoplay_; }
    void set_stream_paused(bool paused);
    bool get_stream_paused() const { return stream_paused_; }

    // From the owner's hooks. enter_tree() says whether the owner should start playing.
    bool enter_tree();
    void exit_tree() { stop(); }
    void notification(int what);

    AudioServer::PlaybackId get_playback_id() const { return playback_; }

private:
    int resolve_bus(bool warn) const;
    void update_paused();

    Node& owner_;
    AudioStreamPtr stream_;
    double volume_db_ = 0.0;
    double pitch_scale_ = 1.0;
    std::string bus_ = "Master";
    bool autoplay_ = false;
    bool stream_paused_ = false;
    bool tree_paused_ = false;
    AudioServer::PlaybackId playback_ = AudioServer::INVALID_PLAYBACK;
};

// Binds the members both player nodes have, under the same names.
template <class T>
void bind_stream_player(ClassBuilder<T>& b) {
    b.property("stream", &T::get_stream, &T::set_stream);
    b.property("volume_db", &T::get_volume_db, &T::set_volume_db);
    b.property("pitch_scale", &T::get_pitch_scale, &T::set_pitch_scale);
    b.property("bus", &T::get_bus, &T::set_bus);
    b.property("autoplay", &T::is_autoplay_enabled, &T::set_autoplay);
    b.property("stream_paused", &T::get_stream_paused, &T::set_stream_paused);
    b.property("playing", &T::is_playing, &T::set_playing);
    b.method("play", &T::play, {0.0});
    b.method("stop", &T::stop);
    b.method("is_playing", &T::is_playing);
    b.method("get_playback_position", &T::get_playback_position);
    b.method("seek", &T::seek);
    b.signal(StreamPlayerCore::SIGNAL_FINISHED);
}

}  // namespace engine
