/*
 * Plays one track as two looping layers, ambient and intense, and moves their volume and pitch
 * over time. Four animation players act as lanes for fade, intensity, speed and effect, so that
 * one animation per lane can run at the same time. A request picks an animation by name,
 * _process() advances the lanes on real time, and the animated values pass through the setters
 * into apply_levels() and apply_pitch(), which combine them for the two streams. A reset lowers
 * the intense layer by a separate slide in _process(). A player told to free itself does so when
 * its fade lane has finished.
 */
#include "game/global/MusicPlayer.hpp"

#include <algorithm>
#include <memory>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/easing.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/signal_names.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"

namespace game {

using engine::Animation;
using engine::AnimationPlayer;
using engine::AudioStreamPlayer;

namespace {

// The same constants name the bound properties and the animation tracks, so a track's values reach
// the setters below and play_animation() can read the present value back by name.
constexpr const char* FADE = "fade_volume_db";
constexpr const char* INTENSE = "intense_volume_db";
constexpr const char* SPEED = "speed_pitch";
constexpr const char* EFFECT = "effect_pitch";

// Lengths in seconds and target levels of the animations.
constexpr double FADE_IN_TIME = 1.5;
constexpr double FADE_OUT_TIME = 2.0;
constexpr double INTENSITY_UP_TIME = 2.0;
constexpr double INTENSITY_DOWN_TIME = 3.0;
constexpr double SPEED_TIME = 1.0;
constexpr double SPEEDUP_PITCH = 1.12;
constexpr double SPEEDUP2_PITCH = 1.25;
constexpr double DIE_TIME = 3.0;
constexpr double DIE_PITCH = 0.25;
constexpr double SCRATCH_TIME = 0.4;
constexpr double RESET_TIME = 2.0;

struct Slide {
    const char* property;
    double from;
    double to;
};

// One value track per slide, from its start value at 0 to its end value at `length`.
std::shared_ptr<Animation> make_slides(double length, std::initializer_list<Slide> slides) {
    auto a = std::make_shared<Animation>();
    a->length = length;
    for (const Slide& s : slides) {
        int t = a->add_value_track(std::string(".:") + s.property);
        a->track_insert_key(t, 0.0, s.from);
        a->track_insert_key(t, length, s.to);
    }
    return a;
}

// A quick bend of the pitch and back: a record scratch.
std::shared_ptr<Animation> make_scratch(double peak) {
    // With a peak of 1.6 the pitch runs from 1.0 to 1.6 at 0.14 s and back to 1.0 at 0.4 s, so a
    // finished scratch leaves no lasting change.
    auto a = std::make_shared<Animation>();
    a->length = SCRATCH_TIME;
    int t = a->add_value_track(std::string(".:") + EFFECT);
    a->track_insert_key(t, 0.0, 1.0);
    a->track_insert_key(t, SCRATCH_TIME * 0.35, peak);
    a->track_insert_key(t, SCRATCH_TIME, 1.0);
    return a;
}

// A lane moves only when _process() advances it, so a new lane must be added to the list there and
// to the one in get_animation_player_for().
AnimationPlayer* make_lane(MusicPlayer& owner, const char* name) {
    AnimationPlayer* p = owner.add_new<AnimationPlayer>(name);
    // Advanced by the owner on real time, not by the tree's scaled frame.
    p->set_player_process_mode(AnimationPlayer::ProcessMode::MANUAL);
    return p;
}

double real_delta(double scaled) {
    engine::Engine* e = engine::Engine::try_get();
    return e ? e->get_real_delta() : scaled;
}

}  // namespace

VREGISTER(MusicPlayer)

void MusicPlayer::bind(engine::ClassBuilder<MusicPlayer>& b) {
    b.property(FADE, &MusicPlayer::get_fade_volume_db, &MusicPlayer::set_fade_volume_db);
    b.property(INTENSE, &MusicPlayer::get_intense_volume_db, &MusicPlayer::set_intense_volume_db);
    b.property(SPEED, &MusicPlayer::get_speed_pitch, &MusicPlayer::set_speed_pitch);
    b.property(EFFECT, &MusicPlayer::get_effect_pitch, &MusicPlayer::set_effect_pitch);
    b.field("is_stopped", &MusicPlayer::is_stopped);
    b.field("speed", &MusicPlayer::speed);
    b.property_ro("musicintensity", &MusicPlayer::get_musicintensity_bound);
    b.method("music_stop", &MusicPlayer::music_stop_bound, {false});
    b.method("music_change_intensity", &MusicPlayer::music_change_intensity);
    b.method("music_change_speed", &MusicPlayer::music_change_speed_bound, {engine::Variant(0)});
    b.method("music_reset", &MusicPlayer::music_reset);
    b.method("music_effect", &MusicPlayer::music_effect);
}

MusicPlayer::MusicPlayer() {
    set_name("MusicPlayer");
    stream_ambient_ = add_new<AudioStreamPlayer>("StreamAmbient");
    stream_intense_ = add_new<AudioStreamPlayer>("StreamIntense");
    for (AudioStreamPlayer* s : {stream_ambient_, stream_intense_}) s->set_bus(MUSIC_BUS);

    fade_anim_ = make_lane(*this, "AnimationPlayer");
    fade_anim_->add_animation("fade_in", make_slides(FADE_IN_TIME, {{FADE, SILENT_DB, 0.0}}));
    fade_anim_->add_animation("fade_out", make_slides(FADE_OUT_TIME, {{FADE, 0.0, SILENT_DB}}));
    // Put on the fade lane, so that a fade started later replaces it and the two never write the
    // volume against each other.
    auto die = make_slides(DIE_TIME, {{FADE, 0.0, SILENT_DB}, {SPEED, 1.0, DIE_PITCH}});
    // Flips only at 3 s, when the slide is over; from then on music_change_intensity() does
    // nothing.
    int stop_track = die->add_value_track(".:is_stopped", Animation::UpdateMode::DISCRETE);
    die->track_insert_key(stop_track, DIE_TIME, true);
    fade_anim_->add_animation("die", die);

    intensity_anim_ = make_lane(*this, "IntensityAnimation");
    intensity_anim_->add_animation("intensity_up", make_slides(INTENSITY_UP_TIME, {{INTENSE, LOWERED_DB, 0.0}}));
    intensity_anim_->add_animation("intensity_down", make_slides(INTENSITY_DOWN_TIME, {{INTENSE, 0.0, LOWERED_DB}}));

    speed_anim_ = make_lane(*this, "SpeedAnimation");
    speed_anim_->add_animation("speedup", make_slides(SPEED_TIME, {{SPEED, 1.0, SPEEDUP_PITCH}}));
    speed_anim_->add_animation("speedup2", make_slides(SPEED_TIME, {{SPEED, 1.0, SPEEDUP2_PITCH}}));
    // The first 1.0 is a placeholder: play_animation() overwrites it with the present pitch, so
    // after a full speedup this slide runs from 1.12 down to 1.0.
    speed_anim_->add_animation("speednormal", make_slides(SPEED_TIME, {{SPEED, 1.0, 1.0}}));

    effect_anim_ = make_lane(*this, "EffectAnimation");
    effect_anim_->add_animation("scratch_up", make_scratch(1.6));
    effect_anim_->add_animation("scratch_down", make_scratch(0.4));

    apply_levels();
    apply_pitch();
}

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::_ready() { musicintensity = INTENSITY::DOWN; }

void MusicPlayer::_process(double delta) {
    const double dt = real_delta(delta);
    for (AnimationPlayer* lane : {fade_anim_, intensity_anim_, speed_anim_, effect_anim_}) lane->advance(dt);
    if (reset_active_) {
        reset_elapsed_ += dt;
        // Clamped so that a long frame ends the slide instead of overshooting it. The sine curve
        // is fast at first: after 1 s of the 2 s, t is 0.5 and about 71% of the way is done.
        const double t = std::min(1.0, reset_elapsed_ / RESET_TIME);
        set_intense_volume_db(
            engine::math::lerp(reset_from_, LOWERED_DB, engine::ease_value(engine::Trans::SINE, engine::Ease::OUT, t)));
        if (t >= 1.0) reset_active_ = false;
    }
}

// ---- levels

void MusicPlayer::set_fade_volume_db(double db) {
    fade_volume_db_ = db;
    apply_levels();
}

void MusicPlayer::set_intense_volume_db(double db) {
    intense_volume_db_ = db;
    apply_levels();
}

void MusicPlayer::set_speed_pitch(double pitch) {
    speed_pitch_ = pitch;
    apply_pitch();
}

void MusicPlayer::set_effect_pitch(double pitch) {
    effect_pitch_ = pitch;
    apply_pitch();
}

void MusicPlayer::apply_levels() {
    // Decibels add where gains multiply; -80 is silence for the mixer.
    stream_ambient_->set_volume_db(std::max(SILENT_DB, fade_volume_db_));
    // The fade moves both layers, the intense level only this one. A fade of -60 and an intense
    // level of -40 add to -100, which is raised to SILENT_DB.
    stream_intense_->set_volume_db(std::max(SILENT_DB, fade_volume_db_ + intense_volume_db_));
}

void MusicPlayer::apply_pitch() {
    // Speed and scratch multiply: a scratch to 1.6 at speedup pitch peaks at 1.12 * 1.6 = 1.792.
    // Both layers get the same value, or they would drift apart; the floor keeps the scale above
    // zero.
    const double pitch = std::max(0.01, speed_pitch_ * effect_pitch_);
    stream_ambient_->set_pitch_scale(pitch);
    stream_intense_->set_pitch_scale(pitch);
}

double MusicPlayer::current_value(const MusicPlayer& player, const std::string& property) {
    return player.get(property).to_float();
}

// ---- animations

AnimationPlayer* MusicPlayer::get_animation_player_for(const std::string& animation) const {
    for (AnimationPlayer* lane : {fade_anim_, intensity_anim_, speed_anim_, effect_anim_})
        if (lane->has_animation(animation)) return lane;
    return nullptr;
}

void MusicPlayer::play_animation(const std::string& name) {
    AnimationPlayer* lane = get_animation_player_for(name);
    if (!lane) {
        engine::log::error("MusicPlayer: no animation " + name);
        return;
    }
    if (lane->is_playing() && lane->get_current_animation() == name) return;
    // The reset slide and this lane write the same level, so the newer request ends the older one.
    if (lane == intensity_anim_) reset_active_ = false;
    if (lane != effect_anim_) {
        // Start every slide from where the player is now.
        std::shared_ptr<Animation> anim = lane->get_animation(name);
        for (int t = 0; t < anim->get_track_count(); ++t) {
            const Animation::Track& track = anim->tracks[size_t(t)];
            // The is_stopped track must stay as it is: its first key is the `true` at the end, and
            // overwriting that would keep the flag from being set.
            if (track.update != Animation::UpdateMode::CONTINUOUS || track.keys.empty()) continue;
            // Only the start value changes, not the length: a fade_out asked for at -30 dB begins
            // at -30 instead of jumping to 0, and still takes 2 s.
            anim->track_set_key_value(t, 0, current_value(*this, track.property));
        }
    }
    // A finished animation of the same name would otherwise resume at its end.
    lane->stop(true);
    lane->play(name);
}

// ---- operations

void MusicPlayer::music_play(const Track* track) {
    if (track) {
        for (const engine::AudioStreamPtr& s : {track->ambient, track->intense}) {
            if (!s) continue;
            s->set_loop(true);
            s->set_loop_offset(track->loop);
        }
        stream_ambient_->set_stream(track->ambient);
        stream_intense_->set_stream(track->intense);
        // Must come before play_animation(), which takes the start of the fade from the present
        // level.
        set_fade_volume_db(SILENT_DB);
        play_animation("fade_in");
        // Both layers start together, and the intense one runs on while it is lowered, so it is in
        // step when it is raised.
        for (AudioStreamPlayer* s : {stream_ambient_, stream_intense_})
            if (s->get_stream() && s->is_inside_tree()) s->play();
        return;
    }
    play_animation("fade_in");
}

void MusicPlayer::music_stop(bool free) {
    play_animation("fade_out");
    if (free && !freeing_) {
        freeing_ = true;
        start(free_after_fade());
    }
}

engine::Task<void> MusicPlayer::free_after_fade() {
    // Waits only while the lane plays: if the fade were already over, its signal would not come
    // again and the player would never be freed.
    if (fade_anim_->is_playing()) co_await engine::wait_signal(fade_anim_, engine::scene::signals::ANIMATION_FINISHED);
    stream_ambient_->stop();
    stream_intense_->stop();
    queue_free();
}

void MusicPlayer::music_change_intensity() {
    if (is_stopped) return;
    engine::SceneTree* tree = get_tree();
    // What counts is the step between none and some: with two characters alerted, the first to
    // calm down leaves 1 and the music stays up. Outside the tree the count is 0.
    const int alerted = tree ? tree->get_group_size(Music::GROUP_ALERT_NPCS) : 0;
    if (musicintensity == INTENSITY::UP && alerted == 0) {
        musicintensity = INTENSITY::DOWN;
        play_animation("intensity_down");
        Helper::debug_output("music intensity down", 2);
    } else if (musicintensity == INTENSITY::DOWN && alerted > 0) {
        musicintensity = INTENSITY::UP;
        play_animation("intensity_up");
        Helper::debug_output("music intensity up", 2);
    }
    // Up while the layer sits lowered: raise it (a rise that is under way goes on).
    if (musicintensity == INTENSITY::UP && intense_volume_db_ == LOWERED_DB) play_animation("intensity_up");
}

void MusicPlayer::music_change_speed(int new_speed) {
    if (new_speed == -1) play_animation("die");
    else if (new_speed == 1 && speed != 2) play_animation("speedup");
    else if (new_speed == 2) play_animation("speedup2");
    else play_animation("speednormal");
    speed = new_speed;
}

void MusicPlayer::music_reset() {
    play_animation("speednormal");
    // The group is not consulted here: with characters still alerted, the next
    // music_change_intensity() raises the layer again.
    musicintensity = INTENSITY::DOWN;
    // Stopped so that a running rise or fall does not write the level against the reset slide,
    // which starts from the level reached here.
    intensity_anim_->stop(false);
    reset_active_ = true;
    reset_from_ = intense_volume_db_;
    reset_elapsed_ = 0.0;
    if (engine::AudioServer* audio = engine::AudioServer::try_get())
        for (int bus = 0; bus < std::min(2, audio->get_bus_count()); ++bus)
            for (int e = 0; e < audio->get_bus_effect_count(bus); ++e) audio->set_bus_effect_enabled(bus, e, false);
}

void MusicPlayer::music_effect(const std::string& effect) {
    // The check keeps callers to the effect lane: without it, a name such as "die" would reach
    // play_animation() and run.
    if (effect == "scratch_up" || effect == "scratch_down") play_animation(effect);
}

}  // namespace game
