/*
 * Restarts the "sing" animation on beats from Music; with offbeat set, beat_counter swallows three
 * beats and lets the fourth through.
 */
#include "game/actors/objects/Dinosinger.hpp"

#include "engine/scene/animation_player.hpp"
#include "game/global/Music.hpp"

namespace game {

VREGISTER(Dinosinger)

void Dinosinger::bind(engine::ClassBuilder<Dinosinger>& b) {
    b.field("offbeat", &Dinosinger::offbeat);
    b.method("_on_music_beat", &Dinosinger::_on_music_beat);
}

void Dinosinger::_ready() {
    Super::_ready();
    if (Music* music = Music::try_get()) music->connect(Music::SIGNAL_MUSIC_BEAT, this, &Dinosinger::_on_music_beat);
}

void Dinosinger::_on_music_beat() {
    if (offbeat) {
        if (++beat_counter < 4) return;
        beat_counter = 0;
    }
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("sing")) {
        // Stopping first makes a "sing" still running from the last beat start over.
        anim->stop();
        anim->play("sing");
    }
}

}  // namespace game
