/*
 * Places a follower node on the curve of its parent Path2D. The offset in px is the only stored
 * position along the curve; the unit offset is converted to and from it through the baked length.
 * The setters end in update(), which recomputes position and heading from the stored values.
 */
#include "engine/nav/path_2d.hpp"

#include "engine/core/math.hpp"

namespace engine {

VREGISTER(Path2D)
VREGISTER(PathFollow2D)

void Path2D::bind(ClassBuilder<Path2D>& b) { b.property("curve", &Path2D::get_curve, &Path2D::set_curve); }

void PathFollow2D::bind(ClassBuilder<PathFollow2D>& b) {
    b.property("offset", &PathFollow2D::get_offset, &PathFollow2D::set_offset);
    b.property("unit_offset", &PathFollow2D::get_unit_offset, &PathFollow2D::set_unit_offset);
    b.property("loop", &PathFollow2D::has_loop, &PathFollow2D::set_loop);
    b.property("rotate", &PathFollow2D::is_rotating, &PathFollow2D::set_rotate);
    b.property("h_offset", &PathFollow2D::get_h_offset, &PathFollow2D::set_h_offset);
    b.property("v_offset", &PathFollow2D::get_v_offset, &PathFollow2D::set_v_offset);
}

// Looked up on every call, so nothing goes stale when the node changes parent. Null without a
// parent or under one that is not a Path2D.
std::shared_ptr<Curve2D> PathFollow2D::curve() const {
    auto* path = dynamic_cast<Path2D*>(get_parent());
    return path ? path->get_curve() : nullptr;
}

// On a 200 px curve, 250 becomes 50 with loop and 200 without. With no curve, or one of length 0,
// the value is kept as given.
void PathFollow2D::set_offset(double px) {
    offset_ = px;
    if (auto c = curve()) {
        double len = c->get_baked_length();
        if (len > 0) offset_ = loop_ ? math::fposmod(px, len) : math::clamp(px, 0.0, len);
    }
    update();
}

void PathFollow2D::set_unit_offset(double u) {
    auto c = curve();
    set_offset(c ? u * c->get_baked_length() : 0);
}

double PathFollow2D::get_unit_offset() const {
    auto c = curve();
    double len = c ? c->get_baked_length() : 0;
    return len > 0 ? offset_ / len : 0;
}

void PathFollow2D::set_loop(bool on) {
    loop_ = on;
    // Runs the stored offset through the wrap or clamp of the new mode.
    set_offset(offset_);
}

void PathFollow2D::set_rotate(bool on) {
    rotate_ = on;
    update();
}

void PathFollow2D::set_h_offset(double px) {
    h_offset_ = px;
    update();
}

void PathFollow2D::set_v_offset(double px) {
    v_offset_ = px;
    update();
}

void PathFollow2D::update() {
    auto c = curve();
    if (!c || c->get_baked_points().empty()) return;
    Vector2 p = c->interpolate_baked(offset_);
    double len = c->get_baked_length();
    // The heading: towards a point a little further on (or back from the end).
    Vector2 ahead = c->interpolate_baked(std::min(offset_ + 1.0, len));
    Vector2 dir = ahead == p ? p - c->interpolate_baked(std::max(offset_ - 1.0, 0.0)) : ahead - p;
    dir = dir.normalized();
    // A curve with no extent gives a zero heading; the shifts then apply along the plain axes, as
    // they do without rotate.
    if (rotate_ && dir != Vector2()) {
        set_rotation(dir.angle());
        // h_offset_ runs along the heading and v_offset_ across it: with heading (0, 1), shifts of
        // 3 and 2 move p by (-2, 3).
        p += dir * h_offset_ + Vector2(-dir.y, dir.x) * v_offset_;
    } else {
        p += Vector2(h_offset_, v_offset_);
    }
    set_position(p);
}

}  // namespace engine
