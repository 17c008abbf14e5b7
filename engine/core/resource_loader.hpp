#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/resource.hpp"

namespace engine {

// Loads resources by resource path ("actors/objects/Stone", "sounds/hit.wav",
// "global/Parameters.json") through one shared cache: the same path gives the same object.
// Resource paths are read-only and resolve inside the game's data folders, searched in order.
// Thread-safe: workers may load while the main thread does.
class ResourceLoader {
public:
    // Builds a resource from the file at `file_path` (an OS path). On failure returns null and
    // sets `err`; the loader logs nothing itself, the caller does.
    using LoadFn = std::function<ResourcePtr(const std::string& resource_path, const std::string& file_path, Error& err)>;

    // Registers a loader for file extensions without the dot ("png", "wav", "ogg", "json").
    static void add_format_loader(std::vector<std::string> extensions, LoadFn fn);
    // Extensions tried, in order, for a path given without one (scene paths: "json").
    static void set_implicit_extensions(std::vector<std::string> extensions);

    // The data folders (OS paths), searched in order.
    static void set_data_roots(std::vector<std::string> roots);
    // A copy: another thread may change the list meanwhile.
    static std::vector<std::string> get_data_roots();

    // The OS path of a resource path, or "" when no data folder has it.
    // Paths with ".." segments or an absolute form are refused.
    static std::string resolve(std::string_view path);
    static bool exists(std::string_view path);

    // Cached load. Null with a log line naming the path when the file is missing or broken.
    static ResourcePtr load(std::string_view path, Error* err = nullptr);
    template <class R>
    static std::shared_ptr<R> load_as(std::string_view path, Error* err = nullptr) {
        return std::dynamic_pointer_cast<R>(load(path, err));
    }
    static bool has_cached(std::string_view path);
    // Puts a resource made elsewhere into the cache under `path`.
    static void cache(std::string_view path, ResourcePtr res);
    static void clear_cache();

    // Reads a whole data file as bytes (no cache). Error when missing.
    static Error read_file(std::string_view path, std::string& out);
};

}  // namespace engine
