/*
 * Turns resource paths into shared objects: a path is normalised, looked up in the cache, resolved
 * to a file in the data roots and handed to the loader registered for the file's extension. One
 * mutex guards the tables and is held only for short lookups, while a separate gate per path
 * covers the slow build. Stepped loads use the same load() for each dependency and then for the
 * resource itself, so their results meet in the same cache. Loaders and roots must be registered
 * before the paths that need them are loaded.
 */
#include "engine/core/resource_loader.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"

namespace engine {

namespace {

// Every member is guarded by mutex. The keys of loaders and dependency_listers are lower-case
// extensions; the keys of cache and in_flight are normalised paths.
struct State {
    std::mutex mutex;
    std::unordered_map<std::string, ResourceLoader::LoadFn> loaders;
    std::vector<std::string> implicit_extensions{"json"};
    std::vector<std::string> roots;
    std::unordered_map<std::string, ResourcePtr> cache;
    // Serialises loads of the same path so that two threads never build two copies.
    std::unordered_map<std::string, std::shared_ptr<std::mutex>> in_flight;
    std::unordered_map<std::string, ResourceLoader::DependencyFn> dependency_listers;
};

State& state() {
    static State s;
    return s;
}

// Refuses an empty path, a leading slash, any backslash and any segment that is exactly "..". A
// name such as "a..b" passes, because whole segments are compared.
bool is_safe_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    for (const auto& seg : str::split(path, "/"))
        if (seg == "..") return false;
    return true;
}

std::string normalise(std::string_view path) {
    std::string p(path);
    if (str::begins_with(p, "res://")) p.erase(0, 6);
    return p;
}

}  // namespace

void ResourceLoader::add_format_loader(std::vector<std::string> extensions, LoadFn fn) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A later registration for the same extension replaces the earlier one.
    for (auto& e : extensions) s.loaders[str::to_lower(e)] = fn;
}

void ResourceLoader::set_implicit_extensions(std::vector<std::string> extensions) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.implicit_extensions = std::move(extensions);
}

void ResourceLoader::set_data_roots(std::vector<std::string> roots) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.roots = std::move(roots);
}

std::vector<std::string> ResourceLoader::get_data_roots() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.roots;
}

std::string ResourceLoader::resolve(std::string_view path_in) {
    std::string path = normalise(path_in);
    if (!is_safe_path(path)) return {};
    auto& s = state();
    std::vector<std::string> roots, exts;
    {
        // The lists are copied so that the file system is searched without holding the lock.
        std::lock_guard lock(s.mutex);
        roots = s.roots;
        exts = s.implicit_extensions;
    }
    // With an error code is_regular_file does not throw; a path that cannot be examined simply
    // counts as no file.
    std::error_code ec;
    bool has_ext = !str::get_extension(path).empty();
    // Roots form the outer loop, so an earlier root wins with any of its extensions before a later
    // root is tried at all.
    for (const auto& root : roots) {
        std::filesystem::path base = std::filesystem::path(root) / path;
        if (has_ext && std::filesystem::is_regular_file(base, ec)) return base.string();
        if (!has_ext)
            for (const auto& e : exts) {
                auto p = base;
                p += "." + e;
                if (std::filesystem::is_regular_file(p, ec)) return p.string();
            }
    }
    // A path with an extension that is not a file may still be a scene path with a dot in it.
    if (has_ext)
        for (const auto& root : roots)
            for (const auto& e : exts) {
                // "levels/v1.2" is tried here as "levels/v1.2.json", but only after no root had a
                // file of the exact name.
                std::filesystem::path p = std::filesystem::path(root) / (path + "." + e);
                if (std::filesystem::is_regular_file(p, ec)) return p.string();
            }
    return {};
}

// A resource in the cache loads by its path: no look in the data folders is needed (lists ask
// for every row's scene each time they open).
bool ResourceLoader::exists(std::string_view path) { return has_cached(path) || !resolve(path).empty(); }

ResourcePtr ResourceLoader::load(std::string_view path_in, Error* err) {
    std::string path = normalise(path_in);
    auto& s = state();
    std::shared_ptr<std::mutex> gate;
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.cache.find(path); it != s.cache.end()) {
            if (err) *err = Error::OK;
            return it->second;
        }
        // The local shared pointer keeps the gate alive for threads still waiting on it after its
        // map entry is erased.
        auto& g = s.in_flight[path];
        if (!g) g = std::make_shared<std::mutex>();
        gate = g;
    }
    // Taken after s.mutex has been released. Code below locks s.mutex while holding the gate, so
    // waiting here with s.mutex held could deadlock.
    std::lock_guard path_lock(*gate);
    {
        // A second look is needed: a thread that waited at the gate finds here what the first one
        // built.
        std::lock_guard lock(s.mutex);
        if (auto it = s.cache.find(path); it != s.cache.end()) {
            if (err) *err = Error::OK;
            return it->second;
        }
    }
    // A failed load leaves no gate behind, so a path that keeps failing does not pile them up.
    auto forget_gate = [&] {
        std::lock_guard lock(s.mutex);
        s.in_flight.erase(path);
    };
    std::string file = resolve(path);
    if (file.empty()) {
        forget_gate();
        if (err) *err = Error::ERR_FILE_NOT_FOUND;
        log::error("Resource not found: " + path);
        return nullptr;
    }
    LoadFn fn;
    {
        std::lock_guard lock(s.mutex);
        // The extension comes from the resolved file, not the requested path, so
        // "actors/objects/Stone" found as Stone.json uses the json loader.
        auto it = s.loaders.find(str::to_lower(str::get_extension(file)));
        if (it != s.loaders.end()) fn = it->second;
    }
    if (!fn) {
        forget_gate();
        if (err) *err = Error::ERR_FILE_UNRECOGNIZED;
        log::error("No loader for resource: " + path);
        return nullptr;
    }
    Error e = Error::OK;
    // Runs without s.mutex, so a loader may call load() for other paths. The gate of this path is
    // still held, so dependencies must not lead back to it on the same thread.
    ResourcePtr res = fn(path, file, e);
    if (!res) {
        forget_gate();
        // A loader that returns null but leaves the error at OK is reported as FAILED, so a
        // failure here never looks like success.
        if (err) *err = e == Error::OK ? Error::FAILED : e;
        log::error("Failed to load resource " + path + ": " + error_name(e == Error::OK ? Error::FAILED : e));
        return nullptr;
    }
    // Set before the resource enters the cache, so other threads that find it there already see
    // its path.
    res->set_path(path);
    if (err) *err = Error::OK;
    std::lock_guard lock(s.mutex);
    // The entry is stored and the gate dropped under one lock, so a later caller either finds the
    // resource or waits at the gate.
    s.cache[path] = res;
    s.in_flight.erase(path);
    return res;
}

bool ResourceLoader::has_cached(std::string_view path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.cache.count(normalise(path)) > 0;
}

void ResourceLoader::cache(std::string_view path, ResourcePtr res) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (res) res->set_path(normalise(path));
    // Replaces any earlier entry; users of the old resource keep it alive through their own
    // pointers.
    s.cache[normalise(path)] = std::move(res);
}

void ResourceLoader::clear_cache() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Drops only the cache's references. A resource still held elsewhere lives on, and the next
    // load of its path builds a second object.
    s.cache.clear();
}

Error ResourceLoader::read_file(std::string_view path, std::string& out) {
    std::string file = resolve(path);
    if (file.empty()) return Error::ERR_FILE_NOT_FOUND;
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error::ERR_FILE_CANT_OPEN;
    std::ostringstream ss;
    ss << in.rdbuf();
    // `out` is written only on this path; the error returns above leave it untouched.
    out = ss.str();
    return Error::OK;
}

void ResourceLoader::add_dependency_lister(std::vector<std::string> extensions, DependencyFn fn) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& e : extensions) s.dependency_listers[str::to_lower(e)] = fn;
}

std::unique_ptr<ResourceLoader::SteppedLoad> ResourceLoader::load_stepped(std::string_view path_in) {
    std::string path = normalise(path_in);
    std::string file = resolve(path);
    if (file.empty()) return nullptr;
    auto load = std::unique_ptr<SteppedLoad>(new SteppedLoad());
    load->path_ = path;
    DependencyFn lister;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        auto it = s.dependency_listers.find(str::to_lower(str::get_extension(file)));
        if (it != s.dependency_listers.end()) lister = it->second;
    }
    // A cached resource needs no dependencies, so its list stays empty and the load finishes in
    // one step. Otherwise the resource itself and duplicates are left out, which keeps the stage
    // count honest.
    if (lister && !has_cached(path)) {
        for (auto& d : lister(file))
            if (d != path && std::find(load->deps_.begin(), load->deps_.end(), d) == load->deps_.end())
                load->deps_.push_back(d);
    }
    return load;
}

ResourceLoader::SteppedLoad::Status ResourceLoader::SteppedLoad::poll() {
    // Once finished, further polls repeat the result and do not retry a failed load.
    if (finished_) return resource_ ? Status::DONE : Status::FAILED;
    // Dependencies already cached cost no step.
    while (stage_ < int(deps_.size()) && has_cached(deps_[size_t(stage_)])) ++stage_;
    // With dependencies A, B, C and B cached, the first poll loads A (stage 1), the second skips B
    // and loads C (stage 3), and the third builds the resource (stage 4 of 4).
    if (stage_ < int(deps_.size())) {
        // A broken dependency fails the whole load when it is built; keep going meanwhile.
        ResourceLoader::load(deps_[size_t(stage_)]);
        // Advances even when the load failed, so a broken dependency cannot hold the stage in
        // place.
        ++stage_;
        return Status::RUNNING;
    }
    resource_ = ResourceLoader::load(path_);
    stage_ = get_stage_count();
    finished_ = true;
    return resource_ ? Status::DONE : Status::FAILED;
}

}  // namespace engine
