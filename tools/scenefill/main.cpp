// scenefill: makes the collision polygons and shapes of scene files visible in the running
// game by turning them into their painted forms, or turns them back.
//
//   scenefill [--color <colour>] [--remove] [--dry-run] <scene.json>...

#include <cstdio>
#include <string>
#include <vector>

#include "tools/scenefill/scene_fill.hpp"

namespace {
void usage() {
    std::fprintf(stderr,
                 "usage: scenefill [--color <colour>] [--remove] [--dry-run] <scene.json>...\n"
                 "  --color    paint every collision polygon and shape in this colour (\"#ff000080\")\n"
                 "  --remove   turn painted collision nodes back into plain ones\n"
                 "  --dry-run  report what would change, write nothing\n");
}
}  // namespace

// Exit status: 0 when every file went through, including files with nothing to change, 1 when at
// least one file failed, 2 when the command line was refused.
int main(int argc, char** argv) {
    scenefill::Options options;
    bool dry_run = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The `i + 1 < argc` test guards the read of the value: a `--color` in last place fails
        // it, falls through to the dash test and is reported as an unknown option.
        if (a == "--color" && i + 1 < argc) options.color = argv[++i];
        else if (a == "--remove") options.remove = true;
        else if (a == "--dry-run") dry_run = true;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "scenefill: unknown option %s\n", a.c_str());
            usage();
            return 2;
        } else {
            files.push_back(a);
        }
    }
    // Removing drops the colours, so a colour given along with `--remove` is refused before any
    // file is opened.
    if (files.empty() || (options.remove && !options.color.empty())) {
        usage();
        return 2;
    }
    int failed = 0;
    for (const std::string& f : files) {
        const scenefill::Result r = scenefill::fill_scene_file(f, options, dry_run);
        if (!r.error.empty()) {
            std::fprintf(stderr, "scenefill: %s: %s; left as it was\n", f.c_str(), r.error.c_str());
            // A failed file does not stop the run; the later ones are still processed and the
            // failure shows in the exit status.
            ++failed;
            continue;
        }
        // A dry run prints the same counts as a real one, and the suffix appears only if something
        // would have been written.
        std::printf("%s: %d polygon%s, %d shape%s %s%s\n", f.c_str(), r.polygons, r.polygons == 1 ? "" : "s", r.shapes,
                    r.shapes == 1 ? "" : "s", options.remove ? "unpainted" : "painted",
                    dry_run && r.changed ? " (dry run, not written)" : "");
    }
    return failed ? 1 : 0;
}
