#pragma once
#include <string>
#include <vector>

// The data folders a game test reads, after the test's own `first` ones: the generated data of
// the build (when the target names it), then the committed data of the source tree.
inline std::vector<std::string> game_data_roots(std::vector<std::string> first = {}) {
#ifdef VESSA_BUILD_ASSET_DIR
    first.push_back(VESSA_BUILD_ASSET_DIR);
#endif
    first.push_back(VESSA_SOURCE_ASSET_DIR);
    return first;
}
