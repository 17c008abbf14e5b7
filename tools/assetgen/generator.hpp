#pragma once
#include <string>
#include <vector>

#include "tools/assetgen/manifest.hpp"

namespace assetgen {

// Writes one output of a manifest under `out_dir` (an OS path). False with `error` set when the
// file could not be written.
bool generate(const Output& o, const std::string& out_dir, std::string& error);

struct RunReport {
    size_t written = 0;
    std::vector<std::string> failures;
    double seconds = 0;
    unsigned threads = 0;
};

// Generates every output on `threads` workers (0: one per core), the slowest kinds first so
// that the long music layers do not start last.
RunReport generate_all(const std::vector<Output>& outputs, const std::string& out_dir, unsigned threads);

}  // namespace assetgen
