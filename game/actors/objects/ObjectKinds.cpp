/*
 * Checks names against the object folder: object_scene_path does the test, and the other two
 * functions rest on it, so a rule changed there holds for all three.
 */
#include "game/actors/objects/ObjectKinds.hpp"

#include "engine/core/resource_loader.hpp"

namespace game {

namespace {
// Refuses separators, colons and null characters, and also ".." inside a longer name, so "a..b"
// fails too.
bool plain_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return name.find("..") == std::string_view::npos;
}
}  // namespace

std::string object_scene_path(std::string_view name) {
    if (!plain_name(name)) return {};
    std::string path = std::string(OBJECT_FOLDER) + std::string(name);
    return engine::ResourceLoader::exists(path) ? path : std::string();
}

bool is_object_kind(std::string_view name) { return !object_scene_path(name).empty(); }

std::string object_kind_of_path(std::string_view path) {
    if (!path.starts_with(OBJECT_FOLDER)) return {};
    // Anything in a subfolder keeps a slash in the remainder, so "actors/objects/sub/Stone" gives
    // an empty result.
    const std::string_view name = path.substr(OBJECT_FOLDER.size());
    return is_object_kind(name) ? std::string(name) : std::string();
}

}  // namespace game
