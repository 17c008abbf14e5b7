/*
 * Chooses the footstep sample from a base ground and a stack of overriding grounds, and loads it
 * into the Walk child whenever either changes.
 */
#include "game/actors/player/SoundPlayer.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "game/actors/player/PlayerNames.hpp"

namespace game {

VREGISTER(SoundPlayer)

void SoundPlayer::bind(engine::ClassBuilder<SoundPlayer>& b) {
    b.field("primary_sample", &SoundPlayer::primary_sample);
    b.method("set_sample", &SoundPlayer::set_sample, {std::string("grass"), false});
    b.method("play_footstep", &SoundPlayer::play_footstep);
}

void SoundPlayer::_ready() { set_sample(); }

std::string SoundPlayer::current_sample() const {
    // With base "grass" and "wood" then "stone" pushed, this gives "stone", after one pop "wood",
    // after two "grass".
    return secondary_samples.empty() ? primary_sample : secondary_samples.back();
}

void SoundPlayer::set_sample(const std::string& ground, bool secondary) {
    if (ground.empty()) {
        if (!secondary_samples.empty()) secondary_samples.pop_back();
    } else if (secondary) {
        secondary_samples.push_back(ground);
    } else {
        // While the stack holds an entry, a new base ground stays unheard until the last one is
        // popped.
        primary_sample = ground;
    }
    // A ground without a sample is logged by the player, which keeps the previous one.
    if (auto* walk = get_node_as<engine::AudioStreamPlayer>("Walk"))
        walk->set_stream_path(std::string(player_names::FOOTSTEPS_PREFIX) + current_sample() + ".wav");
}

void SoundPlayer::play_footstep() {
    if (auto* walk = get_node_as<engine::AudioStreamPlayer>("Walk"); walk && walk->is_inside_tree()) walk->play();
}

}  // namespace game
