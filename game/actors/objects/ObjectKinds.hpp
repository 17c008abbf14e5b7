#pragma once
#include <string>
#include <string_view>

namespace game {

// An object's kind is the base name of its scene, "actors/objects/<Name>". Names read from a
// save file or a table pass through here before anything is instanced from them: only a plain
// name of an existing object scene counts, never a path, "..", or another folder.
inline constexpr std::string_view OBJECT_FOLDER = "actors/objects/";

// The scene path of a kind, "actors/objects/<name>"; empty when `name` is not a known kind.
std::string object_scene_path(std::string_view name);
bool is_object_kind(std::string_view name);
// The kind a stored scene path names ("actors/objects/Stone" gives "Stone"); empty for any
// other path, or one naming no existing object scene.
std::string object_kind_of_path(std::string_view path);

}  // namespace game
