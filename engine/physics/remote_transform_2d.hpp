#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"

namespace engine {

// Every physics tick, gives the node at `remote_path` this node's position, rotation and
// scale (each switchable), in global coordinates or local ones. An empty path does nothing.
class RemoteTransform2D : public Node2D {
    VCLASS(RemoteTransform2D, Node2D)
public:
    static void bind(ClassBuilder<RemoteTransform2D>& b);
    void set_remote_node(std::string path) { remote_path_ = std::move(path); }
    const std::string& get_remote_node() const { return remote_path_; }
    void set_use_global_coordinates(bool on) { global_ = on; }
    bool get_use_global_coordinates() const { return global_; }
    void set_update_position(bool on) { position_ = on; }
    bool get_update_position() const { return position_; }
    void set_update_rotation(bool on) { rotation_ = on; }
    bool get_update_rotation() const { return rotation_; }
    void set_update_scale(bool on) { scale_ = on; }
    bool get_update_scale() const { return scale_; }
    // Pushes now; the physics callback calls it.
    void force_update_cache();
    void _physics_process(double delta) override;

private:
    std::string get_remote_copy() const { return remote_path_; }
    std::string remote_path_;
    bool global_ = true, position_ = true, rotation_ = true, scale_ = true;
};

}  // namespace engine
