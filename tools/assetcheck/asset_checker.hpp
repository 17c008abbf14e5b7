#pragma once
#include <string>
#include <vector>

namespace assetcheck {

// Checks the game's data as the build leaves it: the generated folder (art, icons, sounds,
// music, fonts) and the hand-written folder (manifests, parameter file, translation tables,
// scene files). Each check appends one line per problem, naming the file and the thing.
//
// Scene files are compiled with the engine's scene loader, so the classes they name must be
// registered first (register_engine_types below does that for the engine's own classes; a
// game adds its own before checking).
class AssetChecker {
public:
    AssetChecker(std::string generated_dir, std::string source_dir);

    // Every output of every manifest exists and reads back: PNGs at the size the manifest
    // gives, WAVs as 44.1 kHz mono with sound in them and no two alike, Ogg layers at the
    // length of their layout.
    void check_generated(std::vector<std::string>& problems) const;
    // global/Parameters.json parses into the sections "ROOMS", "NPCS" and "SHOPS", and every
    // field that a reader uses has the type it expects.
    void check_parameters(std::vector<std::string>& problems) const;
    // Every table under translations/ parses, its header is "key" and known locales with "en"
    // among them, and every row has a key, a cell per column and an English text.
    void check_translations(std::vector<std::string>& problems) const;
    // The two fonts the build copies are there.
    void check_fonts(std::vector<std::string>& problems) const;
    // Every scene file under the source folder compiles and instances; every resource it names
    // exists; every method that a connection or an animation's method track calls exists on
    // its target; every translation key that a "text" property names is in the English table.
    void check_scenes(std::vector<std::string>& problems) const;

    // Every opening of a room scene (a stretch of the room's edge that its floor polygon
    // reaches) leads into a room of the layout (the map scene's "Rooms" sprites) whose floor
    // reaches the same stretch from its side.
    void check_rooms(std::vector<std::string>& problems) const;

    std::vector<std::string> check_all() const;

    // Scene files: every "*.json" of the source folder except the manifests and the
    // parameter file, as resource paths without the extension ("scenes/ISL_Start").
    std::vector<std::string> scene_paths() const;

private:
    std::string generated_, source_;
};

// Registers the engine's classes, resource kinds and file formats with the registries the
// scene loader uses (what the engine start-up does). Idempotent.
void register_engine_types();

}  // namespace assetcheck
