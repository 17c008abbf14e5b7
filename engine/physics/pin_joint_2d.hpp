#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/physics/physics_space.hpp"

namespace engine {

// Pins two bodies together at this node's global position. With one path empty (or naming
// a static body), the other body is pinned to that place in the world. The joint is made
// on the first physics tick on which both bodies are in the world.
class PinJoint2D : public Node2D {
    VCLASS(PinJoint2D, Node2D)
public:
    static void bind(ClassBuilder<PinJoint2D>& b);
    void set_node_a(std::string p);
    const std::string& get_node_a() const { return node_a_; }
    void set_node_b(std::string p);
    const std::string& get_node_b() const { return node_b_; }
    bool is_joined() const { return bool(joint_); }
    void _physics_process(double delta) override;
    void _exit_tree() override;

private:
    std::string get_a_copy() const { return node_a_; }
    std::string get_b_copy() const { return node_b_; }
    void release();
    std::string node_a_, node_b_;
    JointId joint_;
    class PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
