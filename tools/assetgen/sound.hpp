#pragma once
#include <string>
#include <vector>

#include "tools/assetgen/manifest.hpp"

namespace assetgen {

constexpr int SOUND_RATE = 44100;

// A short synthesised sound effect, distinct per path: the path's hash seeds the waveform,
// pitch and sweep, envelope and noise mix within the limits of its kind. Every sound starts
// and ends at silence, so it can be cut or looped without a click; "loop" sounds are made of
// whole cycles so that their end runs on into their start.
std::vector<float> synth_sound(const std::string& path, const SoundSpec& spec);

// The kind a sound gets from its name when the manifest names none.
std::string sound_kind_for(const std::string& path);

}  // namespace assetgen
