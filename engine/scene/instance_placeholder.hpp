#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/node.hpp"

namespace engine {

// Stands in a scene for another scene that is only made when asked: a heavy part of a room
// that appears late. A scene file writes it as an instance with "placeholder": true; what the
// file sets on it (properties, overrides, groups) is kept for the instance.
class InstancePlaceholder : public Node {
    VCLASS(InstancePlaceholder, Node)
public:
    static void bind(ClassBuilder<InstancePlaceholder>& b);

    const std::string& get_instance_path() const { return instance_path_; }
    void set_instance_path(std::string path) { instance_path_ = std::move(path); }
    // A property value for a node of the instance ("." its root), set before it enters the tree.
    void set_stored_value(std::string node_path, std::string property, Variant value);
    void add_stored_group(std::string group) { groups_.push_back(std::move(group)); }

    // Makes the scene and puts it where the placeholder is: same parent, index and name, the
    // stored values set (the position among them), so its enter-tree and ready run in place.
    // Then frees the placeholder: nothing of it may be used afterwards. Returns the instance,
    // or null (logged, the placeholder kept) without a parent or a scene.
    Node* replace_by_instance();

private:
    std::string instance_path_;
    std::vector<std::tuple<std::string, std::string, Variant>> values_;
    std::vector<std::string> groups_;
};

}  // namespace engine
