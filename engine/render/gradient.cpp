/*
 * Keeps a list of colour stops sorted by offset and blends between them. Edits that can break the
 * order go through sort_points, while add_point inserts at the right place, so interpolate can use
 * a binary search. Edits that take effect also raise version_, which lets users such as Line2D
 * notice a change by comparing numbers. The property functions expose the same stops as whole
 * arrays or one by one through a parsed path.
 */
#include "engine/render/gradient.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/variant.hpp"

namespace engine {

Gradient::Gradient() : points_{{0.0f, Color(0, 0, 0, 1)}, {1.0f, Color(1, 1, 1, 1)}} {}

Gradient::Gradient(std::vector<Point> points) : points_(std::move(points)) { sort_points(); }

void Gradient::sort_points() {
    // The stable sort keeps stops with equal offsets in their existing order, so a hard colour
    // edge made of two such stops does not swap sides.
    std::stable_sort(points_.begin(), points_.end(),
                     [](const Point& a, const Point& b) { return a.offset < b.offset; });
    ++version_;
}

int Gradient::add_point(float offset, Color color) {
    // upper_bound places a new stop after those already at the same offset.
    auto it =
        std::upper_bound(points_.begin(), points_.end(), offset, [](float o, const Point& p) { return o < p.offset; });
    int index = int(it - points_.begin());
    points_.insert(it, Point{offset, color});
    ++version_;
    return index;
}

void Gradient::remove_point(int index) {
    if (index < 0 || index >= int(points_.size())) {
        log::warning("Gradient::remove_point: no point " + std::to_string(index));
        return;
    }
    points_.erase(points_.begin() + index);
    ++version_;
}

float Gradient::get_offset(int index) const {
    return (index >= 0 && index < int(points_.size())) ? points_[size_t(index)].offset : 0.0f;
}

Color Gradient::get_color(int index) const {
    return (index >= 0 && index < int(points_.size())) ? points_[size_t(index)].color : Color();
}

void Gradient::set_offset(int index, float offset) {
    if (index < 0 || index >= int(points_.size())) {
        log::warning("Gradient::set_offset: no point " + std::to_string(index));
        return;
    }
    points_[size_t(index)].offset = offset;
    // Sorting can change the stop's index: with offsets 0, 0.5 and 1, moving stop 0 to 0.7 makes
    // it stop 1.
    sort_points();
}

void Gradient::set_color(int index, Color color) {
    if (index < 0 || index >= int(points_.size())) {
        log::warning("Gradient::set_color: no point " + std::to_string(index));
        return;
    }
    points_[size_t(index)].color = color;
    ++version_;
}

void Gradient::set_points(std::vector<Point> points) {
    points_ = std::move(points);
    sort_points();
}

Color Gradient::interpolate(float offset) const {
    if (points_.empty()) return Color(1, 1, 1, 1);
    if (offset <= points_.front().offset) return points_.front().color;
    if (offset >= points_.back().offset) return points_.back().color;
    // The checks above leave only offsets strictly between the end stops, so hi is neither the
    // first element nor the end and lo exists. With stops at 0.25 and 0.75, offset 0.5 gives w =
    // 0.25 / 0.5 = 0.5.
    auto hi =
        std::upper_bound(points_.begin(), points_.end(), offset, [](float o, const Point& p) { return o < p.offset; });
    auto lo = hi - 1;
    float span = hi->offset - lo->offset;
    float w = span > 0 ? (offset - lo->offset) / span : 0.0f;
    return lo->color.lerp(hi->color, w);
}

namespace {
// "point_3/color" -> 3 and "color".
bool parse_point_path(std::string_view name, int& index, std::string_view& field) {
    constexpr std::string_view prefix = "point_";
    if (name.substr(0, prefix.size()) != prefix) return false;
    auto slash = name.find('/');
    if (slash == std::string_view::npos) return false;
    auto num = name.substr(prefix.size(), slash - prefix.size());
    auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), index);
    // The number must fill the whole gap before the slash, so "point_3x/color" is refused. A
    // negative index parses and is left to the range checks of the accessors.
    if (ec != std::errc() || p != num.data() + num.size()) return false;
    field = name.substr(slash + 1);
    return true;
}
}  // namespace

bool Gradient::set_property(std::string_view name, const Variant& value) {
    if (name == "offsets" || name == "colors") {
        Array a = value.to_array();
        // The array's length decides the number of stops. Added ones start at offset 0 with a
        // default colour.
        if (int64_t(points_.size()) != a.size()) points_.resize(size_t(a.size()));
        for (int64_t i = 0; i < a.size(); ++i) {
            if (name == "offsets") points_[size_t(i)].offset = float(a[i].to_float());
            else points_[size_t(i)].color = a[i].to_color();
        }
        sort_points();
        return true;
    }
    int index = 0;
    std::string_view field;
    if (!parse_point_path(name, index, field)) return false;
    // True means that the name was recognised: an index out of range is logged by the setter and
    // still counts as handled.
    if (field == "offset") set_offset(index, float(value.to_float()));
    else if (field == "color") set_color(index, value.to_color());
    else return false;
    return true;
}

bool Gradient::get_property(std::string_view name, Variant& out) const {
    if (name == "offsets" || name == "colors") {
        Array a;
        for (const auto& p : points_) a.append(name == "offsets" ? Variant(double(p.offset)) : Variant(p.color));
        out = a;
        return true;
    }
    int index = 0;
    std::string_view field;
    if (!parse_point_path(name, index, field)) return false;
    if (field == "offset") out = double(get_offset(index));
    else if (field == "color") out = get_color(index);
    else return false;
    return true;
}

}  // namespace engine
