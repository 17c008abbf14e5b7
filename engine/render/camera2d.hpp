#pragma once
#include <functional>

#include "engine/canvas/node2d.hpp"

namespace engine {

// The view onto the game world. One camera is current at a time; the world canvas is drawn
// through it. Zoom 1 shows 384x216 world pixels, zoom 2 shows twice as much each way.
// The view centre follows the camera's position (smoothed when asked), then `offset`, then
// the four limits keep the visible rectangle inside them.
class Camera2D : public Node2D {
    VCLASS(Camera2D, Node2D)
public:
    Camera2D();
    ~Camera2D() override;
    static void bind(ClassBuilder<Camera2D>& b);

    // The current camera, or null.
    static Camera2D* get_current();
    // Called whenever the current camera changes (also to null).
    static uint64_t add_current_listener(std::function<void(Camera2D*)> fn);
    static void remove_current_listener(uint64_t id);

    // Setting current outside the tree takes effect when the camera enters it.
    void set_current(bool on);
    bool is_current() const;
    void make_current() { set_current(true); }
    void clear_current() { set_current(false); }

    void set_offset(Vector2 o) { offset_ = o; }
    Vector2 get_offset() const { return offset_; }
    void set_zoom(Vector2 z);
    Vector2 get_zoom() const { return zoom_; }
    void set_limit_left(int v) { limit_left_ = v; }
    int get_limit_left() const { return limit_left_; }
    void set_limit_top(int v) { limit_top_ = v; }
    int get_limit_top() const { return limit_top_; }
    void set_limit_right(int v) { limit_right_ = v; }
    int get_limit_right() const { return limit_right_; }
    void set_limit_bottom(int v) { limit_bottom_ = v; }
    int get_limit_bottom() const { return limit_bottom_; }
    void set_smoothing_enabled(bool on) { smoothing_ = on; }
    bool is_smoothing_enabled() const { return smoothing_; }
    // How fast the view closes in on the camera: the fraction covered per second, roughly.
    void set_smoothing_speed(double s) { smoothing_speed_ = s; }
    double get_smoothing_speed() const { return smoothing_speed_; }

    // Jumps the smoothed view to the camera's position.
    void reset_smoothing();
    // Where the camera aims (smoothed), before the offset and the limits.
    Vector2 get_camera_position() const;
    // The centre of the view in world pixels, after offset and limits.
    Vector2 get_camera_screen_center() const;
    // The world rectangle the view shows.
    Rect2 get_visible_rect() const;
    // World to view pixels and back.
    Transform2D get_view_transform() const;
    Vector2 world_to_screen(Vector2 world) const { return get_view_transform().xform(world); }
    Vector2 screen_to_world(Vector2 screen) const { return get_view_transform().xform_inv(screen); }

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    Vector2 offset_;
    Vector2 zoom_{1, 1};
    int limit_left_ = -10000000, limit_top_ = -10000000, limit_right_ = 10000000, limit_bottom_ = 10000000;
    bool smoothing_ = false;
    double smoothing_speed_ = 5;
    bool want_current_ = false;
    Vector2 smoothed_;
    bool smoothed_valid_ = false;
};

}  // namespace engine
