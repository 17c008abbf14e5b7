#pragma once
#include <string>

#include "engine/audio/audio_stream.hpp"
#include "engine/scene/node.hpp"

namespace engine {
class AnimationPlayer;
class AudioStreamPlayer;
}  // namespace engine

namespace game {

// One track of the music: its ambient layer and its optional intense layer, played side by
// side, each looping back to the track's loop offset. `Music` makes one player per new track;
// the old one fades out and frees itself.
//
// Levels: the player's fade level (`fade_volume_db`, -80 silent .. 0 full) applies to both
// layers; the intense layer has its own level on top (`intense_volume_db`, -60 lowered .. 0
// heard). A new track starts with the fade at -80 and the intense layer lowered, so both
// streams start at -80 dB. The pitch of both is `speed_pitch` times `effect_pitch`.
//
// Animations, by name, on four players so that one kind never cuts another short (a rise of
// the intense layer during a fade-in must not leave the fade half-way):
//   AnimationPlayer     "fade_in", "fade_out", "die"
//   IntensityAnimation  "intensity_up", "intensity_down"
//   SpeedAnimation      "speedup", "speedup2", "speednormal"
//   EffectAnimation     "scratch_up", "scratch_down"
// Each fade, intensity and speed animation starts from the level the player is at, so a
// player replaced while it still fades in fades out from where it is. All of them, and the
// reset slide, run on real (unscaled) time, like the audio itself, and go on under the tree
// pause.
class MusicPlayer : public engine::Node {
    VCLASS(MusicPlayer, engine::Node)
public:
    enum class INTENSITY { UP = 0, DOWN = 1 };

    // The three parts of a track that a player needs: ambient stream, intense stream or null,
    // loop offset in seconds.
    struct Track {
        engine::AudioStreamPtr ambient;
        engine::AudioStreamPtr intense;
        double loop = 0.0;
    };

    static constexpr double SILENT_DB = -80.0;
    static constexpr double LOWERED_DB = -60.0;
    static constexpr const char* MUSIC_BUS = "Music";

    MusicPlayer();
    ~MusicPlayer() override;
    static void bind(engine::ClassBuilder<MusicPlayer>& b);

    void _ready() override;
    void _process(double delta) override;

    INTENSITY musicintensity = INTENSITY::DOWN;
    // The last speed asked for: -1, 0, 1 or 2.
    int speed = 0;
    // While set, intensity changes are ignored. No operation sets it; "die" does at its end.
    bool is_stopped = false;

    // With a track: both layers start at -80 dB, looping from the start back to the loop
    // offset, and "fade_in" plays. Without one: "fade_in" plays again; the layers go on
    // from where they are.
    void music_play(const Track* track = nullptr);
    // "fade_out"; with `free`, once the running fade has ended, both streams stop and the
    // player frees itself at the end of that frame.
    void music_stop(bool free = false);
    // Follows the group "alert_npcs": up when it has members, down when it is empty.
    void music_change_intensity();
    // -1 "die"; 1 "speedup" (but "speednormal" while at 2); 2 "speedup2"; else "speednormal".
    void music_change_speed(int new_speed = 0);
    // "speednormal", intensity down with the intense layer sliding to -60 dB over 2 s, and every
    // effect of the master and music buses off.
    void music_reset();
    // "scratch_up" and "scratch_down"; any other name does nothing.
    void music_effect(const std::string& effect);

    // Plays an animation by name on its player. An animation that is already playing goes on.
    void play_animation(const std::string& name);

    double get_fade_volume_db() const { return fade_volume_db_; }
    void set_fade_volume_db(double db);
    double get_intense_volume_db() const { return intense_volume_db_; }
    void set_intense_volume_db(double db);
    double get_speed_pitch() const { return speed_pitch_; }
    void set_speed_pitch(double pitch);
    double get_effect_pitch() const { return effect_pitch_; }
    void set_effect_pitch(double pitch);

    engine::AudioStreamPlayer* get_stream_ambient() const { return stream_ambient_; }
    engine::AudioStreamPlayer* get_stream_intense() const { return stream_intense_; }
    // The player that runs the named animation ("fade_in" -> AnimationPlayer, ...), or null.
    engine::AnimationPlayer* get_animation_player_for(const std::string& animation) const;

private:
    engine::Task<void> free_after_fade();
    void apply_levels();
    void apply_pitch();
    static double current_value(const MusicPlayer& player, const std::string& property);

    // Bound forms.
    int64_t get_musicintensity_bound() const { return int64_t(musicintensity); }
    void music_stop_bound(bool free) { music_stop(free); }
    void music_change_speed_bound(int64_t s) { music_change_speed(int(s)); }

    engine::AudioStreamPlayer* stream_ambient_ = nullptr;
    engine::AudioStreamPlayer* stream_intense_ = nullptr;
    engine::AnimationPlayer* fade_anim_ = nullptr;
    engine::AnimationPlayer* intensity_anim_ = nullptr;
    engine::AnimationPlayer* speed_anim_ = nullptr;
    engine::AnimationPlayer* effect_anim_ = nullptr;

    double fade_volume_db_ = SILENT_DB;
    double intense_volume_db_ = LOWERED_DB;
    double speed_pitch_ = 1.0;
    double effect_pitch_ = 1.0;

    // The slide of music_reset: the intense layer from `reset_from_` to -60 dB.
    bool reset_active_ = false;
    double reset_from_ = LOWERED_DB;
    double reset_elapsed_ = 0.0;
    bool freeing_ = false;
};

}  // namespace game
