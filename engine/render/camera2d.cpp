/*
 * Tracks which camera is current and works out what it shows. The current camera is one handle
 * shared by all cameras, and a change of it is told to the registered listeners. Each camera also
 * remembers whether it wants to be current, which takes effect once it is in the tree. The view is
 * built in steps: the node's position, smoothed if asked, plus the offset, then held inside the
 * limits; the visible rectangle and the view transform both start from that centre.
 */
#include "engine/render/camera2d.hpp"

#include <algorithm>
#include <map>

#include "engine/core/log.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

VREGISTER(Camera2D)

namespace {
Handle<Camera2D>& current_handle() {
    static Handle<Camera2D> h;
    return h;
}
std::map<uint64_t, std::function<void(Camera2D*)>>& listeners() {
    static std::map<uint64_t, std::function<void(Camera2D*)>> l;
    return l;
}
uint64_t next_listener = 1;

void set_current_camera(Camera2D* cam) {
    if (current_handle().get() == cam) return;
    current_handle() = Handle<Camera2D>(cam);
    // The listeners are called from a copy, so one may add or remove listeners during the call.
    // One removed in this round may still be called once more.
    auto snapshot = listeners();
    for (auto& [id, fn] : snapshot) fn(cam);
}
}  // namespace

Camera2D::Camera2D() = default;

Camera2D::~Camera2D() {
    if (current_handle().id() == get_instance_id()) set_current_camera(nullptr);
}

void Camera2D::bind(ClassBuilder<Camera2D>& b) {
    b.property("current", &Camera2D::is_current, &Camera2D::set_current);
    b.property("offset", &Camera2D::get_offset, &Camera2D::set_offset);
    b.property("zoom", &Camera2D::get_zoom, &Camera2D::set_zoom);
    b.property("limit_left", &Camera2D::get_limit_left, &Camera2D::set_limit_left);
    b.property("limit_top", &Camera2D::get_limit_top, &Camera2D::set_limit_top);
    b.property("limit_right", &Camera2D::get_limit_right, &Camera2D::set_limit_right);
    b.property("limit_bottom", &Camera2D::get_limit_bottom, &Camera2D::set_limit_bottom);
    b.property("smoothing_enabled", &Camera2D::is_smoothing_enabled, &Camera2D::set_smoothing_enabled);
    b.property("smoothing_speed", &Camera2D::get_smoothing_speed, &Camera2D::set_smoothing_speed);
    b.method("make_current", &Camera2D::make_current);
    b.method("clear_current", &Camera2D::clear_current);
    b.method("reset_smoothing", &Camera2D::reset_smoothing);
    b.method("get_camera_position", &Camera2D::get_camera_position);
    b.method("get_camera_screen_center", &Camera2D::get_camera_screen_center);
    b.method("world_to_screen", &Camera2D::world_to_screen);
    b.method("screen_to_world", &Camera2D::screen_to_world);
}

Camera2D* Camera2D::get_current() { return current_handle().get(); }

uint64_t Camera2D::add_current_listener(std::function<void(Camera2D*)> fn) {
    uint64_t id = next_listener++;
    listeners()[id] = std::move(fn);
    return id;
}

void Camera2D::remove_current_listener(uint64_t id) { listeners().erase(id); }

void Camera2D::set_current(bool on) {
    want_current_ = on;
    if (!is_inside_tree()) return;
    if (on) {
        // The old camera gives up its wish too, or it would take over again when it next enters
        // the tree.
        if (Camera2D* old = get_current(); old && old != this) old->want_current_ = false;
        // Done before the switch, so listeners already find the camera at its node and not at an
        // old smoothed place.
        reset_smoothing();
        set_current_camera(this);
    } else if (get_current() == this) {
        set_current_camera(nullptr);
    }
}

// Outside the tree no camera can be the current one, so the stored wish is given instead.
bool Camera2D::is_current() const { return is_inside_tree() ? get_current() == this : want_current_; }

void Camera2D::set_zoom(Vector2 z) {
    // get_view_transform divides by the zoom, so 0 must never be stored.
    if (z.x <= 0 || z.y <= 0) {
        log::warning("Camera2D zoom must be above 0 on both axes; " + get_name() + " keeps its zoom");
        return;
    }
    zoom_ = z;
}

void Camera2D::_enter_tree() {
    smoothed_valid_ = false;
    if (want_current_) set_current(true);
}

void Camera2D::_exit_tree() {
    // want_current_ is left as it is, so a camera that was current takes over again when it comes
    // back into the tree.
    if (get_current() == this) set_current_camera(nullptr);
}

void Camera2D::reset_smoothing() {
    smoothed_ = get_global_position();
    smoothed_valid_ = true;
}

void Camera2D::_process(double delta) {
    Vector2 target = get_global_position();
    if (!smoothing_ || !smoothed_valid_) {
        // Follows the node even with smoothing off, so switching it on starts from here and not
        // from an old position.
        smoothed_ = target;
        smoothed_valid_ = true;
        return;
    }
    // The share of the remaining distance covered this frame: speed 5 and delta 0.1 give half of
    // it. Clamped to 1, so a long frame lands on the target and does not overshoot.
    double w = std::clamp(smoothing_speed_ * delta, 0.0, 1.0);
    smoothed_ = smoothed_.lerp(target, w);
}

Vector2 Camera2D::get_camera_position() const {
    if (!smoothing_ || !smoothed_valid_) return get_global_position();
    return smoothed_;
}

Vector2 Camera2D::get_camera_screen_center() const {
    Vector2 c = get_camera_position() + offset_;
    // Half the view in world units: a zoom of 2 shows twice as much world on each axis.
    Vector2 half = Vector2(VIEW_WIDTH * 0.5, VIEW_HEIGHT * 0.5) * zoom_;
    // Right and bottom first, so when the limits are narrower than the view the left and top win.
    c.x = std::min(c.x, double(limit_right_) - half.x);
    // With a half width of 100 and limits 0 and 150, a centre at 80 first becomes 50, then 100, so
    // the view's left edge sits at 0.
    c.x = std::max(c.x, double(limit_left_) + half.x);
    c.y = std::min(c.y, double(limit_bottom_) - half.y);
    c.y = std::max(c.y, double(limit_top_) + half.y);
    return c;
}

Rect2 Camera2D::get_visible_rect() const {
    Vector2 size = Vector2(VIEW_WIDTH, VIEW_HEIGHT) * zoom_;
    return Rect2(get_camera_screen_center() - size * 0.5, size);
}

Transform2D Camera2D::get_view_transform() const {
    Vector2 inv{1.0 / zoom_.x, 1.0 / zoom_.y};
    Vector2 c = get_camera_screen_center();
    // Maps the camera's centre to the middle of the view: at zoom 2, a point 40 units right of the
    // centre lands 20 right of the middle.
    return Transform2D({inv.x, 0}, {0, inv.y}, Vector2(VIEW_WIDTH * 0.5, VIEW_HEIGHT * 0.5) - c * inv);
}

}  // namespace engine
