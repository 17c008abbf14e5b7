#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Measurements on decoded audio for the music tests.
namespace audio_analysis {

// The whole file as mono floats (channels averaged); false when it cannot be read.
bool read_mono(const std::string& os_path, std::vector<float>& out, int& rate);

// The tempo of the strongest steady pulse, from the autocorrelation of the onset envelope of
// the low band (kicks and bass; hats and arpeggios barely reach it). Searches 50 to 250 beats
// per minute; of lags that are whole multiples of one another it prefers the shortest with at
// least half the best correlation, and refines the period over many beats. 0 when silent.
double estimate_bpm(const std::vector<float>& s, int rate);

// The largest sample-to-sample step around a loop joint: the jump from the last sample to
// `loop_start`, and every step within `window` samples on either side of it.
double largest_step_at_joint(const std::vector<float>& s, size_t loop_start, size_t window);

}  // namespace audio_analysis
