/*
 * Draws a polyline through a list of points, in one colour or with a gradient spread along its
 * length. The point edits that take effect call update to ask for a redraw. A shared gradient can
 * change without the line being told, so _process compares its version with the one last drawn.
 */
#include "engine/render/line2d.hpp"

#include "engine/core/log.hpp"
#include "engine/render/draw_cache.hpp"

namespace engine {

VREGISTER(Line2D)

void Line2D::bind(ClassBuilder<Line2D>& b) {
    b.property("points", &Line2D::get_points_array, &Line2D::set_points_array);
    b.property("width", &Line2D::get_width, &Line2D::set_width);
    b.property("default_color", &Line2D::get_default_color, &Line2D::set_default_color);
    b.property("gradient", &Line2D::get_gradient, &Line2D::set_gradient);
    // The default of -1 for the position makes a call with just a point append it.
    b.method("add_point", &Line2D::add_point, {-1});
    b.method("remove_point", &Line2D::remove_point);
    b.method("set_point_position", &Line2D::set_point_position);
    b.method("get_point_position", &Line2D::get_point_position);
    b.method("get_point_count", &Line2D::get_point_count);
    b.method("clear_points", &Line2D::clear_points);
}

void Line2D::set_points_array(const Array& a) {
    points_.clear();
    for (const Variant& v : a) points_.push_back(v.to_vector2());
    update();
}

Array Line2D::get_points_array() const {
    Array a;
    for (Vector2 p : points_) a.append(p);
    return a;
}

void Line2D::add_point(Vector2 p, int at) {
    // Negative positions and those at or past the end append instead of failing.
    if (at >= 0 && at < int(points_.size())) points_.insert(points_.begin() + at, p);
    else points_.push_back(p);
    update();
}

void Line2D::remove_point(int index) {
    if (index < 0 || index >= int(points_.size())) {
        log::error("Line2D " + get_name() + ": no point " + std::to_string(index));
        return;
    }
    points_.erase(points_.begin() + index);
    update();
}

void Line2D::set_point_position(int index, Vector2 p) {
    if (index < 0 || index >= int(points_.size())) {
        log::error("Line2D " + get_name() + ": no point " + std::to_string(index));
        return;
    }
    points_[size_t(index)] = p;
    update();
}

Vector2 Line2D::get_point_position(int index) const {
    return (index >= 0 && index < int(points_.size())) ? points_[size_t(index)] : Vector2{};
}

void Line2D::_process(double) {
    if (gradient_ && gradient_->get_version() != drawn_gradient_version_) update();
}

void Line2D::_draw() {
    if (points_.size() < 2) return;
    std::vector<Color> colors;
    if (gradient_) {
        // Recording the version here is what stops _process from asking for another redraw until
        // the gradient changes again.
        drawn_gradient_version_ = gradient_->get_version();
        double total = 0;
        for (size_t i = 0; i + 1 < points_.size(); ++i) total += points_[i].distance_to(points_[i + 1]);
        double along = 0;
        for (size_t i = 0; i < points_.size(); ++i) {
            if (i > 0) along += points_[i - 1].distance_to(points_[i]);
            // Colour follows distance, not point number: with segments of 30 and 70 the points
            // sample at 0, 0.3 and 1. If all points coincide, the total is zero and the start
            // colour is used instead of dividing by it.
            colors.push_back(gradient_->interpolate(total > 0 ? float(along / total) : 0.0f));
        }
    } else {
        // Here the list holds a single colour for the whole line, while the gradient branch
        // supplies one per point.
        colors = {default_color_};
    }
    draw_cache(*this).polyline_colors(points_, colors, float(width_));
}

}  // namespace engine
