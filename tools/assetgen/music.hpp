#pragma once
#include <cstddef>
#include <vector>

#include "tools/assetgen/manifest.hpp"

namespace assetgen {

constexpr int MUSIC_RATE = 44100;

// The shape of a generated track: `offset` samples of lead-in, then `body` samples that the
// player loops (a whole number of bars). The bar grid is laid so that a bar starts exactly at
// the loop offset, and the music is periodic with the body's length, so the jump from the
// last sample back to the offset continues the music as if it had not jumped.
struct MusicLayout {
    size_t offset = 0;
    size_t body = 0;
    int bars = 0;
    size_t total() const { return offset + body; }
};

MusicLayout music_layout(const MusicLayerSpec& spec);

// Renders one layer of a track: the ambient layer (pads, bass, soft pulse on every beat,
// plucked arpeggios) or the intense layer (kick on every beat, snare, hats, driving bass,
// stabs), both on the same grid so the game can fade one over the other.
std::vector<float> render_music_layer(const MusicLayerSpec& spec);

}  // namespace assetgen
