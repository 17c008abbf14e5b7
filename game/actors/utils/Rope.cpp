/*
 * Pins a chain of bodies together and redraws a line through them while the rope is in motion.
 * _ready() links each body to its next sibling, draws the line once and, if a target path is
 * given, hands over to set_target(), which switches the physics ticks on. Each tick then redraws
 * the line, puts the end anchor on the target and decides whether ticking may stop. The methods
 * find bodies and line by child order, so that order must hold.
 */
#include "game/actors/utils/Rope.hpp"

#include "engine/physics/pin_joint_2d.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/line2d.hpp"

namespace game {

VREGISTER(Rope)

void Rope::bind(engine::ClassBuilder<Rope>& b) {
    b.field("color", &Rope::color);
    b.property("gradient", &Rope::get_gradient, &Rope::set_gradient);
    b.field("target_path", &Rope::target_path);
    b.method("set_target", &Rope::set_target);
}

Rope::Rope() { set_name("Rope"); }

engine::RigidBody2D* Rope::anchor_end() const { return get_node_as<engine::RigidBody2D>(ANCHOR_END); }

void Rope::_ready() {
    // Must come before set_target() below, which switches the ticks back on; a rope without a
    // target path is drawn once here and then left alone.
    set_physics_process(false);
    const int n = nbr_of_segments();
    for (int i = 0; i < n; ++i) {
        engine::Node* body = get_child(i);
        // The last body has no next one to be pinned to.
        if (body->get_name() == ANCHOR_END || i + 1 >= n) continue;
        engine::Node* collision = body->get_node_or_null("Collision");
        engine::PinJoint2D* joint = nullptr;
        for (int k = 0; collision && k < collision->get_child_count() && !joint; ++k)
            joint = dynamic_cast<engine::PinJoint2D*>(collision->get_child(k));
        if (!joint) continue;
        joint->set_node_a("../..");
        // Paths start at the joint: two steps up is its own body, three is the rope, from where
        // the next body is found by name. With a next body named B the path is "../../../B".
        joint->set_node_b("../../../" + get_child(i + 1)->get_name());
    }
    // n is the number of bodies and also the index of the line behind them: five children give
    // bodies 0 to 3 and the line at 4. A rope without children gives -1, hence the check.
    if (auto* line = dynamic_cast<engine::Line2D*>(n >= 0 ? get_child(n) : nullptr)) {
        line->set_default_color(color);
        line->set_gradient(gradient);
    }
    update_line();
    if (!target_path.empty()) set_target(get_node_as<engine::Node2D>(target_path));
}

void Rope::update_line() {
    const int n = nbr_of_segments();
    auto* line = dynamic_cast<engine::Line2D*>(n >= 0 ? get_child(n) : nullptr);
    if (!line) return;
    std::vector<engine::Vector2> points;
    // Bodies and line are siblings, so the bodies' local positions serve as line points without
    // conversion.
    for (int i = 0; i < n; ++i)
        if (auto* body = dynamic_cast<engine::Node2D*>(get_child(i))) points.push_back(body->get_position());
    line->set_points(points);
}

void Rope::set_target(engine::Node* new_target) {
    target = dynamic_cast<engine::Node2D*>(new_target);
    // Forgetting the old position makes the first tick with a new target count as a move, so the
    // anchor is woken even if the target stands still.
    has_last_target_position_ = false;
    if (target.get()) {
        set_physics_process(true);
        return;
    }
    if (engine::RigidBody2D* anchor = anchor_end()) {
        anchor->set_position({0, anchor->get_position().y});
        anchor->set_sleeping(false);
    }
}

void Rope::_physics_process(double) {
    update_line();
    engine::RigidBody2D* anchor = anchor_end();
    if (!anchor) {
        set_physics_process(false);
        return;
    }
    bool target_moved = false;
    if (engine::Node2D* t = target.get()) {
        const engine::Vector2 at = t->get_global_position();
        target_moved = !has_last_target_position_ || at != last_target_position_;
        last_target_position_ = at;
        has_last_target_position_ = true;
        anchor->set_global_position(at);
        // Only a move wakes it: on a still target the anchor may come to rest, and the rope with it.
        if (target_moved) anchor->set_sleeping(false);
    }
    if (anchor->is_sleeping() && !target_moved) set_physics_process(false);
}

}  // namespace game
