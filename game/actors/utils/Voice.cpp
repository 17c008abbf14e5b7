/*
 * Starts a sound at a fixed or drawn pitch and plays "sing" on the music's beats. _ready()
 * connects to the beat signal and picks the pitch before it starts playing; from then on
 * on_music_beat() does the work.
 */
#include "game/actors/utils/Voice.hpp"

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/global/Music.hpp"

namespace game {

VREGISTER(Voice)

void Voice::bind(engine::ClassBuilder<Voice>& b) {
    b.field("radom_pitch", &Voice::radom_pitch);
    b.field("offbeat", &Voice::offbeat);
    b.field("offbeat_counter", &Voice::offbeat_counter);
    b.method("on_music_beat", &Voice::on_music_beat);
}

Voice::Voice() { set_name("Voice"); }

void Voice::_ready() {
    if (auto* icon = get_node_as<engine::CanvasItem>("Icon")) icon->hide();
    if (Music* music = Music::try_get()) music->connect(Music::SIGNAL_MUSIC_BEAT, this, &Voice::on_music_beat);
    if (radom_pitch) {
        // randomize() re-seeds nothing once the generator has its seed.
        engine::RandomNumberGenerator& rng = engine::rng::get(RNG_PURPOSE);
        rng.randomize();
        // The upper bound is included, so three values need the range 0 to 2.
        set_pitch_scale(PITCH_VALUES[size_t(rng.randi_range(0, int64_t(PITCH_VALUES.size()) - 1))]);
    }
    play();
}

void Voice::on_music_beat() {
    if (offbeat) {
        // From 0, beats one to three return here and the fourth sings and starts the count again.
        // A scene that sets the counter to 2 hears the first song on the second beat.
        if (++offbeat_counter < OFFBEAT_EVERY) return;
        offbeat_counter = 0;
    }
    ++sung;
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation("sing")) anim->play("sing");
}

}  // namespace game
