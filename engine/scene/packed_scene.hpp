#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/resource.hpp"
#include "engine/core/variant.hpp"

namespace engine {

class Node;
class ClassInfo;
struct PropertyInfo;
class PackedScene;

// Builds inline resources of scene files ({"$type": "CircleShape2D", "radius": 6}) from
// their fields. Each module registers its resource kinds.
class ResourceFactory {
public:
    using Fn = std::function<ResourcePtr(const Dictionary& fields, std::string& error)>;
    static void add(const std::string& type, Fn fn);
    static bool has(std::string_view type);
    static ResourcePtr create(std::string_view type, const Dictionary& fields, std::string& error);
};

// A scene file compiled for fast instancing.
//
// File format (JSON): {"root": NODE, "connections": [CONNECTION, ...]}
//   NODE: {"type": class name, "name": ..., "props": {...}, "groups": [...], "children": [NODE...]}
//     or {"instance": "scene/path", "name": ..., "props": {...}, "overrides": {"Child/Path": {...}},
//         "groups": [...], "children": [NODE...]}; with "placeholder": true an InstancePlaceholder
//         stands in the scene's place, keeping props, overrides and groups for it (no children).
//   Override values convert by the type of the target node's property; targets are checked
//   when the file is compiled.
//   CONNECTION: {"signal": ..., "from": path, "to": path, "method": ..., "binds": [...],
//                "flags": ["deferred", "oneshot"]}; paths are relative to the scene root (".").
// Values: JSON numbers stay int or float as written (1 vs 1.0); arrays become Vector2, Rect2
// or Color where the property has that type; {"$type": "Vector2"|"Rect2"|"Color", "value": ...}
// for typed values elsewhere; {"$type": <resource kind>, ...} for inline resources (made once
// per scene and shared, or copied for each instance with "local": true); {"$res": "path"} or a
// text for a resource-typed property loads a resource by path. Bound arguments and method-key
// arguments convert by the called method's parameter types when called; one that never can is
// a warning here.
//
// Instancing: every node is made and its children built before its own properties are set, so
// setters may reach the node's children. Connections are made last. The result is detached:
// add it to the tree to run enter-tree and ready.
class PackedScene : public Resource {
public:
    const char* resource_kind() const override { return "PackedScene"; }

    // Compiles a parsed scene file. Errors (unknown type, missing field, bad path) are
    // collected with the file and node named; a scene with errors does not instance.
    static std::shared_ptr<PackedScene> compile(const std::string& path, const std::string& json_text,
                                                std::vector<std::string>& errors, std::vector<std::string>& warnings);
    static std::shared_ptr<PackedScene> load(std::string_view path);
    // Registers the JSON scene loader with ResourceLoader.
    static void register_format();

    std::unique_ptr<Node> instance() const;
    template <class T>
    std::unique_ptr<T> instance_as() const {
        auto n = instance();
        if (auto* t = dynamic_cast<T*>(n.get())) {
            n.release();
            return std::unique_ptr<T>(t);
        }
        return nullptr;
    }
    const std::string& get_scene_path() const { return scene_path_; }
    // The class name of the root (for checks without instancing).
    std::string get_root_class() const;
    // Everything the scene names, for the asset checker.
    struct Reference {
        enum Kind { RESOURCE, METHOD, CLASS } kind;
        std::string what;
        std::string where;
    };
    const std::vector<Reference>& get_references() const { return references_; }

    struct NodeTemplate;
    struct ConnectionTemplate;
    // The compiled nodes, [0] the root; read by the compiler of scenes that instance this one.
    const std::vector<std::unique_ptr<NodeTemplate>>& templates() const;

private:
    std::unique_ptr<Node> build(const NodeTemplate& t, Node* scene_root, std::vector<Node*>& made) const;

    std::string scene_path_;
    std::vector<std::unique_ptr<NodeTemplate>> nodes_;  // nodes_[0] is the root
    std::vector<ConnectionTemplate> connections_;
    std::vector<Reference> references_;
    // Inline resources marked "local": every instance gets its own copy.
    std::unordered_set<const Resource*> locals_;
};

// Loads a scene by path and instances it, refusing paths outside `allowed_prefix`
// (scene paths read from save files may only name known object scenes).
std::unique_ptr<Node> instance_checked(std::string_view path, std::string_view allowed_prefix);

}  // namespace engine
