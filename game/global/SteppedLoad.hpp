#pragma once
#include <memory>
#include <string>

#include "engine/core/resource.hpp"

namespace game {

// One background load that Loader runs a step at a time, so that a load the main thread needs
// now can overtake the others between two steps. Steps run on the loader's worker thread.
class SteppedLoad {
public:
    enum class Step { RUNNING, DONE, FAILED };

    explicit SteppedLoad(std::string path) : path_(std::move(path)) {}
    virtual ~SteppedLoad() = default;
    SteppedLoad(const SteppedLoad&) = delete;
    SteppedLoad& operator=(const SteppedLoad&) = delete;

    // Runs one step. After DONE the resource is there; after FAILED it is null.
    virtual Step poll() = 0;
    // Steps finished so far, and how many there are.
    virtual int get_stage() const = 0;
    virtual int get_stage_count() const = 0;
    virtual engine::ResourcePtr get_resource() const = 0;

    const std::string& get_path() const { return path_; }

    // The load through the engine's resource loader. The engine builds a resource in one go,
    // so this load has a single step: reordering happens between whole loads. Null when the
    // path names no resource (no load can be started).
    static std::unique_ptr<SteppedLoad> whole_file(const std::string& path);

private:
    std::string path_;
};

}  // namespace game
