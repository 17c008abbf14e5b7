/*
 * Pushes this node's transform onto another node, found by path, on each physics tick. The path is
 * looked up afresh for each push and no pointer is kept, so the target may be freed or replaced
 * between ticks. The setters only store values; a change shows at the next push.
 */
#include "engine/physics/remote_transform_2d.hpp"

namespace engine {

VREGISTER(RemoteTransform2D)

void RemoteTransform2D::bind(ClassBuilder<RemoteTransform2D>& b) {
    b.property("remote_path", &RemoteTransform2D::get_remote_copy, &RemoteTransform2D::set_remote_node);
    b.property("use_global_coordinates", &RemoteTransform2D::get_use_global_coordinates,
               &RemoteTransform2D::set_use_global_coordinates);
    b.property("update_position", &RemoteTransform2D::get_update_position, &RemoteTransform2D::set_update_position);
    b.property("update_rotation", &RemoteTransform2D::get_update_rotation, &RemoteTransform2D::set_update_rotation);
    b.property("update_scale", &RemoteTransform2D::get_update_scale, &RemoteTransform2D::set_update_scale);
    b.method("force_update_cache", &RemoteTransform2D::force_update_cache);
}

void RemoteTransform2D::_physics_process(double) { force_update_cache(); }

void RemoteTransform2D::force_update_cache() {
    if (remote_path_.empty() || !is_inside_tree()) return;
    // The cast gives null both for a missing node and for one that is not a Node2D; either way the
    // push is skipped silently.
    auto* target = dynamic_cast<Node2D*>(get_node_or_null(remote_path_));
    if (!target) return;
    if (global_) {
        if (position_) target->set_global_position(get_global_position());
        if (rotation_) target->set_global_rotation(get_global_rotation());
        if (scale_) target->set_global_scale(get_global_scale());
    } else {
        // Local values are copied as plain numbers: a node at (5, 0) in its parent puts the target
        // at (5, 0) in the target's own parent, wherever that is.
        if (position_) target->set_position(get_position());
        if (rotation_) target->set_rotation(get_rotation());
        if (scale_) target->set_scale(get_scale());
    }
}

}  // namespace engine
