/*
 * Asks Music for track_name at each screen entry, and does nothing when there is no Music
 * instance.
 */
#include "game/actors/objects/MusicTrigger.hpp"

#include "engine/physics/signal_names.hpp"
#include "game/global/Music.hpp"

namespace game {

VREGISTER(MusicTrigger)

void MusicTrigger::bind(engine::ClassBuilder<MusicTrigger>& b) { b.field("track_name", &MusicTrigger::track_name); }

MusicTrigger::MusicTrigger() {
    connect(engine::physics::signals::SCREEN_ENTERED, this, &MusicTrigger::on_screen_entered);
}

// The node is only a trigger area, so it is hidden as soon as it is ready.
void MusicTrigger::_ready() { set_visible(false); }

void MusicTrigger::on_screen_entered() {
    if (Music* music = Music::try_get()) music->music_play(track_name);
}

}  // namespace game
