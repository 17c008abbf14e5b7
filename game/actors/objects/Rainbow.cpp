/*
 * Subscribes to the Music beat signal when ready, if a Music exists, and plays "blink" on its
 * AnimationPlayer after counting four beats.
 */
#include "game/actors/objects/Rainbow.hpp"

#include "engine/scene/animation_player.hpp"
#include "game/global/Music.hpp"

namespace game {

VREGISTER(Rainbow)

void Rainbow::bind(engine::ClassBuilder<Rainbow>& b) { b.method("_on_music_beat", &Rainbow::_on_music_beat); }

void Rainbow::_ready() {
    Super::_ready();
    if (Music* music = Music::try_get()) music->connect(Music::SIGNAL_MUSIC_BEAT, this, &Rainbow::_on_music_beat);
}

void Rainbow::_on_music_beat() {
    // Counts 1, 2 and 3 leave here; 4 goes on and restarts the count, so beat 8 is next.
    if (++beat_counter < 4) return;
    beat_counter = 0;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("blink"))
        anim->play("blink");
}

}  // namespace game
