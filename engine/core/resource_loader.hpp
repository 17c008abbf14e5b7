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
    using LoadFn =
        std::function<ResourcePtr(const std::string& resource_path, const std::string& file_path, Error& err)>;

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

    // Lists the resource paths a file depends on (a scene's instanced scenes, say), so that a
    // stepped load can load them one step at a time. Optional per extension.
    using DependencyFn = std::function<std::vector<std::string>(const std::string& file_path)>;
    static void add_dependency_lister(std::vector<std::string> extensions, DependencyFn fn);

    // A load run one step at a time (on any thread): each dependency not yet cached is one
    // step, building the resource itself is the last. Between two steps another load may go
    // first. The result lands in the shared cache like a plain load.
    class SteppedLoad {
    public:
        enum class Status { RUNNING, DONE, FAILED };
        Status poll();
        int get_stage() const { return stage_; }
        int get_stage_count() const { return int(deps_.size()) + 1; }
        ResourcePtr get_resource() const { return resource_; }
        const std::string& get_path() const { return path_; }

    private:
        friend class ResourceLoader;
        std::string path_;
        std::vector<std::string> deps_;
        int stage_ = 0;
        bool finished_ = false;
        ResourcePtr resource_;
    };
    // Null when the path names no resource.
    static std::unique_ptr<SteppedLoad> load_stepped(std::string_view path);
};

}  // namespace engine
