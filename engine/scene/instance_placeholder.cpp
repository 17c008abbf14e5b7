/*
 * Records what a scene sets on a placeholder, then replays it on the real instance when
 * replace_by_instance is called. The instance is fully prepared outside the tree and only then
 * swapped in at the same index. Failures before the swap leave the placeholder in its parent.
 */
#include "engine/scene/instance_placeholder.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/variant_coerce.hpp"

namespace engine {

VREGISTER(InstancePlaceholder)

void InstancePlaceholder::bind(ClassBuilder<InstancePlaceholder>& b) {
    b.property("instance_path", &InstancePlaceholder::get_instance_path, &InstancePlaceholder::set_instance_path);
    b.method("replace_by_instance", &InstancePlaceholder::replace_by_instance);
}

// Nothing is checked here: an unknown node or property is reported only at replacement. Entries
// are replayed in the order added, so the later of two for one property is applied last.
void InstancePlaceholder::set_stored_value(std::string node_path, std::string property, Variant value) {
    values_.emplace_back(std::move(node_path), std::move(property), std::move(value));
}

Node* InstancePlaceholder::replace_by_instance() {
    Node* parent = get_parent();
    if (!parent) {
        log::error("InstancePlaceholder " + get_name() +
                   ": replace_by_instance needs a parent; add the placeholder first");
        return nullptr;
    }
    auto scene = PackedScene::load(instance_path_);
    std::unique_ptr<Node> made = scene ? scene->instance() : nullptr;
    if (!made) {
        log::error("InstancePlaceholder " + get_path() + ": cannot make the scene " + instance_path_);
        return nullptr;
    }
    made->set_name(get_name());
    made->set_owner(get_owner());
    for (const auto& [node, prop, value] : values_) {
        Node* target = made->get_node_or_null(node);
        if (!target) {
            log::warning(instance_path_ + " (placed at " + get_path() + "): no node " + node + " for " + prop);
            continue;
        }
        // For "position:x" the check uses "position", while set_indexed gets the whole path.
        // Without a colon the full name is kept.
        std::string base = prop.substr(0, prop.find(':'));
        if (!target->has_property(base)) {
            log::warning(instance_path_ + " (placed at " + get_path() + "): unknown property " + prop + " of " +
                         target->get_class());
            continue;
        }
        target->set_indexed(prop, coerce_for_property(target, prop, value));
    }
    for (const auto& g : groups_) made->add_to_group(g, true);
    // Read while still a child; once removed, the placeholder has no place among its siblings to
    // report.
    const int index = get_index();
    // The placeholder leaves first, so that the instance takes its name without a suffix.
    std::unique_ptr<Node> self = parent->remove_child(this);
    // Returning here also frees the unused instance, which `made` still owns.
    if (!self) return nullptr;  // the parent is busy: logged, nothing changed
    Node* added = parent->add_child_at(std::move(made), index);
    // `this` is gone after this line, so only the local `added` may be used.
    self.reset();  // frees this placeholder
    return added;
}

}  // namespace engine
