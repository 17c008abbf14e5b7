#pragma once
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class Tween;
}
namespace engine {
class Polygon2D;
}

namespace game {

class ROOM;

// The world camera: follows its target, keeps the view inside the current room's limits, shakes
// the view and rumbles the joypad, pans to points of interest (inside the room by an animation,
// into another room behind a covering transition) and animates limits, zoom and follow offset.
// Limits travel as [left, top, right, bottom] in world pixels, as rooms publish them.
//
// Every pan, zoom and limit change completes on its own animation and emits `cam_finished`
// then, once: a 0.8 s pan with a 1.4 s zoom reports at 0.8 s and at 1.4 s. The signal names no
// operation, so a caller that waits resumes at the next `cam_finished`, whoever caused it. A
// new pan stops every running camera animation where it stands; the stopped ones report
// nothing.
class PLAYER_CAMERA : public engine::Camera2D {
    VCLASS(PLAYER_CAMERA, engine::Camera2D)
public:
    static constexpr const char* CAM_FINISHED = "cam_finished";
    static constexpr double SHAKE_DISTANCE = 600;
    static constexpr const char* TWEEN = "Tween";
    static constexpr const char* LIMIT_POLYGON = "LimitPolygon";
    static constexpr const char* RNG_PURPOSE = "camera_shake";

    PLAYER_CAMERA();
    static void bind(engine::ClassBuilder<PLAYER_CAMERA>& b);

    // Joins "cameras", reads the shake and vibration settings and listens for their changes,
    // detaches the limit polygon into world coordinates, zoom 1, reset_to_target().
    void _ready() override;
    // Follows the target, then shakes (the permanent shake stops the timed one's count-down).
    void _process(double delta) override;

    // A caller farther than SHAKE_DISTANCE does nothing; beyond half of it the shake lasts half as
    // long at half the strength. A caller_pos of (0, 0) counts as none. A running shake keeps the
    // longer duration and the larger strength. Rumbles for half the duration.
    void shake(double dur = 1, double strength = 1, engine::Vector2 caller_pos = {}, engine::Vector2 direction = {});
    // Strength 0 ends the permanent shake and puts the view back at once; ignored while the
    // screen-shake setting is 0.
    void permashake(double strength);
    // (0, 0) returns to the target; a point inside the limits is reached by an animation; any
    // other point lies in another room and is reached behind a covering transition.
    void pan_to(engine::Vector2 new_position, double duration = 0.8);
    // Eases the limits over `duration`; is_in_limits() answers for the old rectangle until the
    // animation ends.
    void change_limits(const engine::Array& newlimits, double duration = 1.2);
    // Sets the four limits at once and the rectangle is_in_limits() tests.
    void set_limits(const engine::Array& newlimits);
    // The four limits in force.
    engine::Array get_limits() const;
    // Left and top edges inside, right and bottom edges outside.
    bool is_in_limits(engine::Vector2 point) const { return camera_rect.has_point(point); }
    void change_zoom(double newzoom, double duration = 1.4);
    // Eases the follow offset over 2 s; no signal.
    void change_follow_offset(engine::Vector2 offset);
    // Two frames later the smoothed view snaps onto the camera's point.
    void reset_to_target();
    void _on_config_changed();

    engine::Handle<engine::Node> follow_target;
    bool _is_following = true;
    engine::Vector2 _follow_offset;
    double shakeduration = 0;
    double shakestrength = 1.0;
    engine::Vector2 shake_direction;
    double shakestrength_modifier = 0.5;
    bool _permashake = false;
    double vibration_modifier = 0.5;
    engine::Rect2 camera_rect{0, 0, 384, 216};

private:
    engine::Tween* tween();
    engine::Polygon2D* limit_polygon() const;
    engine::Node2D* target_2d() const;
    // Runs one animation on the tween and emits cam_finished when it (and only it) completes.
    engine::Task<void> finish_after(uint64_t interpolation, engine::Rect2 rect_after, bool set_rect);
    engine::Task<void> return_pan(double duration);
    engine::Task<void> animate_pan(engine::Vector2 to, double duration);
    // Covers the screen, loads the room at `point` when needed, takes its limits, puts the camera
    // there and uncovers. With `follow_after` the camera follows the target afterwards (a return
    // pan into a room that is not loaded).
    engine::Task<void> cross_room_pan(engine::Vector2 point, bool follow_after);
    engine::Task<void> jump_to_target();
    engine::Task<void> reset_sequence();
    void follow();
    void update_shake(double delta);
    void move_polygon(double l, double t, double r, double b);
    // Remembers a task that waits on the tween, so that a new pan can end it unreported.
    void track(engine::TaskHandle handle);
    void cancel_animation_waits();

    // The limits as one animatable value: position (left, top), size (right - left, bottom - top).
    engine::Rect2 get_limit_box() const;
    void set_limit_box(engine::Rect2 box);

    std::vector<engine::TaskHandle> animation_waits_;
    engine::Handle<engine::Polygon2D> polygon_;

    void set_limits_bound(engine::Array l) { set_limits(l); }
    void change_limits_bound(engine::Array l, double d) { change_limits(l, d); }
    bool is_in_limits_bound(engine::Vector2 p) const { return is_in_limits(p); }
    engine::Node* get_follow_target() const { return follow_target.get(); }
    void set_follow_target(engine::Node* n) { follow_target = n; }
};

}  // namespace game
