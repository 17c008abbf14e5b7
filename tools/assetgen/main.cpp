// assetgen: writes the game's placeholder art, prompt icons, sound effects and music from the
// manifests. Run by the build; see assets/README.md.
//
//   assetgen --manifests <folder> --out <folder> [--jobs N] [--stamp <file>]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/assetgen/generator.hpp"
#include "tools/assetgen/manifest.hpp"

// Returns 2 for a bad command line, 1 for manifest problems or failed outputs, and 0 when all was
// written.
int main(int argc, char** argv) {
    std::string manifests, out, stamp;
    unsigned jobs = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it as an
        // option. At the end of the line it gives an empty text.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--manifests") manifests = value();
        else if (a == "--out") out = value();
        else if (a == "--stamp") stamp = value();
        else if (a == "--jobs") jobs = unsigned(std::strtoul(value().c_str(), nullptr, 10));
        else {
            std::fprintf(stderr, "assetgen: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (manifests.empty() || out.empty()) {
        std::fprintf(stderr, "usage: assetgen --manifests <folder> --out <folder> [--jobs N] [--stamp <file>]\n");
        return 2;
    }
    assetgen::Manifest m = assetgen::load_manifests(manifests);
    for (const std::string& p : m.problems) std::fprintf(stderr, "assetgen: %s\n", p.c_str());
    // One problem anywhere stops the run before a file is written.
    if (!m.problems.empty()) {
        std::fprintf(stderr, "assetgen: fix the manifests above; nothing was generated\n");
        return 1;
    }
    assetgen::RunReport r = assetgen::generate_all(m.outputs, out, jobs);
    for (const std::string& f : r.failures) std::fprintf(stderr, "assetgen: %s\n", f.c_str());
    std::printf("assetgen: %zu files in %.1f s on %u threads\n", r.written, r.seconds, r.threads);
    // Must come before the stamp, so that a stamp is written only after a run without failures.
    if (!r.failures.empty()) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << r.written << " files\n";
    return 0;
}
