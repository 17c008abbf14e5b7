#pragma once
#include "engine/core/rect2.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The world camera: follows its target and keeps the view inside the current room's limits.
// Limits travel as [left, top, right, bottom] in world pixels, as rooms publish them.
class PLAYER_CAMERA : public engine::render::Camera2D {
    VCLASS(PLAYER_CAMERA, engine::render::Camera2D)
public:
    static constexpr const char* CAM_FINISHED = "cam_finished";

    PLAYER_CAMERA();
    static void bind(engine::ClassBuilder<PLAYER_CAMERA>& b);

    // Joins "cameras", zoom 1, reset_to_target().
    void _ready() override;
    // While following a target, the camera's point is the target's position plus the offset.
    void _process(double delta) override;

    // Sets the four limits at once and the rectangle is_in_limits() tests.
    void set_limits(const engine::Array& newlimits);
    // The four limits in force.
    engine::Array get_limits() const;
    // Left and top edges inside, right and bottom edges outside.
    bool is_in_limits(engine::Vector2 point) const { return camera_rect.has_point(point); }
    // Two frames later the smoothed view snaps onto the camera's point.
    void reset_to_target();
    void shake(double dur = 0.2, double strength = 1.0, engine::Variant caller_pos = {}, engine::Vector2 direction = {}) { (void)dur, (void)strength, (void)caller_pos, (void)direction; }

    engine::Handle<engine::Node> follow_target;
    bool _is_following = true;
    engine::Vector2 _follow_offset;
    engine::Rect2 camera_rect{0, 0, 384, 216};

private:
    engine::Task<void> reset_sequence();
    void follow();
    void set_limits_bound(engine::Array l) { set_limits(l); }
    bool is_in_limits_bound(engine::Vector2 p) const { return is_in_limits(p); }
    engine::Node* get_follow_target() const { return follow_target.get(); }
    void set_follow_target(engine::Node* n) { follow_target = n; }
};

}  // namespace game
