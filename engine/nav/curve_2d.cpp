/*
 * Keeps a list of points with handles and flattens it into a polyline of evenly spaced points,
 * from which lengths and positions along the curve are read. Edits only set dirty_; the baked
 * queries call bake() first, which rebuilds the polyline when the flag is set. baked_ and
 * baked_dist_ run in parallel, index for index. bake() is const but writes these caches, so a
 * const query can change them.
 */
#include "engine/nav/curve_2d.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/variant.hpp"
#include "engine/geometry/geometry.hpp"

namespace engine {

namespace {

// The weights sum to 1 for any t; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
Vector2 bezier(Vector2 p0, Vector2 c0, Vector2 c1, Vector2 p1, double t) {
    double u = 1 - t;
    return p0 * (u * u * u) + c0 * (3 * u * u * t) + c1 * (3 * u * t * t) + p1 * (t * t * t);
}

}  // namespace

void Curve2D::add_point(Vector2 position, Vector2 in, Vector2 out, int at) {
    Point p{position, in, out};
    // The default -1, and any index at or past the end, appends.
    if (at < 0 || at >= int(points_.size())) {
        points_.push_back(p);
    } else {
        points_.insert(points_.begin() + at, p);
    }
    dirty_ = true;
}

void Curve2D::set_point_position(int i, Vector2 p) {
    if (i < 0 || i >= int(points_.size())) {
        log::error("Curve2D: no point " + std::to_string(i));
        return;
    }
    points_[size_t(i)].position = p;
    dirty_ = true;
}

Vector2 Curve2D::get_point_position(int i) const {
    if (i < 0 || i >= int(points_.size())) return {};
    return points_[size_t(i)].position;
}

void Curve2D::set_point_in(int i, Vector2 in) {
    if (i < 0 || i >= int(points_.size())) return;
    points_[size_t(i)].in = in;
    dirty_ = true;
}

void Curve2D::set_point_out(int i, Vector2 out) {
    if (i < 0 || i >= int(points_.size())) return;
    points_[size_t(i)].out = out;
    dirty_ = true;
}

void Curve2D::remove_point(int i) {
    if (i < 0 || i >= int(points_.size())) return;
    points_.erase(points_.begin() + i);
    dirty_ = true;
}

void Curve2D::clear_points() {
    points_.clear();
    dirty_ = true;
}

void Curve2D::set_bake_interval(double px) {
    // With a zero step the loop in bake() would drop points at the same distance forever.
    if (px <= 0) {
        log::error("Curve2D: bake interval must be above 0");
        return;
    }
    bake_interval_ = px;
    dirty_ = true;
}

void Curve2D::bake() const {
    if (!dirty_) return;
    dirty_ = false;
    baked_.clear();
    baked_dist_.clear();
    if (points_.empty()) return;
    baked_.push_back(points_[0].position);
    baked_dist_.push_back(0);
    double along = 0;  // arc length walked so far
    double next = bake_interval_;
    Vector2 prev = points_[0].position;
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const Point& a = points_[i];
        const Point& b = points_[i + 1];
        // Fine sampling, then points dropped every bake_interval along the arc.
        constexpr int STEPS = 64;
        for (int s = 1; s <= STEPS; ++s) {
            Vector2 p = bezier(a.position, a.position + a.out, b.position + b.in, b.position, double(s) / STEPS);
            double d = prev.distance_to(p);
            // One chord can hold several drops. With interval 5 and a first chord of 12, points go
            // in at 5 (t = 5/12) and at 10 (t = 5/7 of what is left), and 2 px carry over into
            // along. The d > 0 test keeps a zero-length chord out of the division.
            while (d > 0 && along + d >= next) {
                double t = (next - along) / d;
                Vector2 q = prev.lerp(p, t);
                baked_.push_back(q);
                baked_dist_.push_back(next);
                d -= next - along;
                along = next;
                prev = q;
                next += bake_interval_;
            }
            along += d;
            prev = p;
        }
    }
    if (points_.size() > 1 && (baked_.back() != prev || baked_.size() == 1)) {
        // The end of the curve is kept even off the interval: a length of 12 gives distances 0, 5,
        // 10, 12. A remainder of rounding size moves the last point onto the end instead, so no
        // almost empty span arises.
        if (along - baked_dist_.back() > 1e-9) {
            baked_.push_back(prev);
            baked_dist_.push_back(along);
        } else {
            baked_.back() = prev;
        }
    }
}

const std::vector<Vector2>& Curve2D::get_baked_points() const {
    bake();
    return baked_;
}

double Curve2D::get_baked_length() const {
    bake();
    return baked_dist_.empty() ? 0 : baked_dist_.back();
}

Vector2 Curve2D::interpolate_baked(double offset) const {
    bake();
    if (baked_.empty()) return {};
    if (baked_.size() == 1 || offset <= 0) return baked_.front();
    if (offset >= baked_dist_.back()) return baked_.back();
    // The checks above leave offset strictly between 0 and the last distance, so 1 <= i < size.
    // With distances 0, 5, 10, 12 and offset 7, i is 2 and t is 0.4.
    size_t i = size_t(std::upper_bound(baked_dist_.begin(), baked_dist_.end(), offset) - baked_dist_.begin());
    double span = baked_dist_[i] - baked_dist_[i - 1];
    double t = span > 0 ? (offset - baked_dist_[i - 1]) / span : 0;
    return baked_[i - 1].lerp(baked_[i], t);
}

bool Curve2D::is_closed() const {
    bake();
    // Three baked points are the minimum, so a lone point, being both front and back, does not
    // count as closed.
    return baked_.size() > 2 && baked_.front().distance_to(baked_.back()) < 1e-3;
}

bool Curve2D::set_property(std::string_view name, const Variant& value) {
    if (name == "bake_interval") {
        set_bake_interval(value.to_float());
        return true;
    }
    if (name != "points") return false;
    // A list of positions, or of [position, in, out] lists.
    points_.clear();
    for (const Variant& v : value.to_array()) {
        if (v.type() == Variant::Type::ARRAY && v.to_array().size() == 3) {
            Array a = v.to_array();
            add_point(geometry::to_point(a.get(0)), geometry::to_point(a.get(1)), geometry::to_point(a.get(2)));
        } else {
            add_point(geometry::to_point(v));
        }
    }
    // Needed for an empty list, where add_point() never runs.
    dirty_ = true;
    return true;
}

bool Curve2D::get_property(std::string_view name, Variant& out) const {
    if (name == "bake_interval") {
        out = bake_interval_;
        return true;
    }
    if (name != "points") return false;
    Array a;
    for (const Point& p : points_) a.append(Array{p.position, p.in, p.out});
    out = a;
    return true;
}

ResourcePtr Curve2D::duplicate() const {
    auto c = std::make_shared<Curve2D>();
    // The baked caches are not copied; the copy starts dirty and bakes on its first query.
    c->points_ = points_;
    c->bake_interval_ = bake_interval_;
    return c;
}

}  // namespace engine
