#pragma once
#include <string>
#include <vector>

namespace assetgen {

// Mono float samples in -1..1 written with libsndfile, making the folders they need.
// WAV is 16-bit PCM; Ogg Vorbis takes a quality from 0 (small) to 1 (best). False on failure.
bool write_wav(const std::string& os_path, const std::vector<float>& samples, int rate);
bool write_ogg(const std::string& os_path, const std::vector<float>& samples, int rate, double quality = 0.4);

}  // namespace assetgen
