/*
 * Plays "idle" on music beats, reading the quest anew at each one, so activation takes effect on
 * the next beat.
 */
#include "game/actors/objects/Machine.hpp"

#include "game/actors/objects/PickupCeremony.hpp"
#include "game/global/Music.hpp"

namespace game {

VREGISTER(Machine)

void Machine::bind(engine::ClassBuilder<Machine>& b) {
    b.method("self_ready", &Machine::self_ready);
    b.method("_on_music_beat", &Machine::_on_music_beat);
}

void Machine::self_ready() {
    add_to_group(GROUP);
    // Guards against a second connection; if no Music existed earlier, a repeated call tries
    // again.
    if (listening_) return;
    if (Music* music = Music::try_get()) {
        music->connect(Music::SIGNAL_MUSIC_BEAT, this, &Machine::_on_music_beat);
        listening_ = true;
    }
}

void Machine::_on_music_beat() {
    if (save_section("quests").has(ACTIVE_QUEST)) play("idle");
}

}  // namespace game
