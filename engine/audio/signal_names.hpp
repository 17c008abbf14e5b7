#pragma once

// Signal names of the audio nodes, shared by their emitters and by code that connects.
namespace engine::audio::signals {

// AudioStreamPlayer, AudioStreamPlayer2D
inline constexpr const char* FINISHED = "finished";

}  // namespace engine::audio::signals
