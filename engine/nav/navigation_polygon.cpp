/*
 * Keeps polygons as index lists into one shared vertex array, filled from outlines or from named
 * properties. Indices are stored unchecked and tested only when get_polygon_points reads them, so
 * vertices and polygons can be assigned in either order. Building from outlines replaces both
 * arrays together.
 */
#include "engine/nav/navigation_polygon.hpp"

#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/variant.hpp"

namespace engine {

void NavigationPolygon::make_polygons_from_outlines() {
    vertices_.clear();
    polygons_.clear();
    for (const auto& piece : geometry::convex_regions_from_outlines(outlines_)) {
        std::vector<int> idx;
        // Each piece gets its own copies of its points, even along a shared edge: two triangles
        // become {0, 1, 2} and {3, 4, 5} over six vertices.
        for (Vector2 p : piece) {
            idx.push_back(int(vertices_.size()));
            vertices_.push_back(p);
        }
        polygons_.push_back(std::move(idx));
    }
}

std::vector<geometry::Polygon> NavigationPolygon::get_polygon_points() const {
    std::vector<geometry::Polygon> out;
    for (const auto& poly : polygons_) {
        geometry::Polygon p;
        bool ok = true;
        for (int i : poly) {
            if (i < 0 || i >= int(vertices_.size())) {
                ok = false;
                break;
            }
            p.push_back(vertices_[size_t(i)]);
        }
        // One bad index drops the whole polygon, so positions in the result may not match those in
        // polygons_.
        if (!ok) {
            log::error("NavigationPolygon " + get_path() + ": a polygon uses a vertex that does not exist");
            continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}

bool NavigationPolygon::set_property(std::string_view name, const Variant& value) {
    auto points = [](const Variant& v) { return geometry::to_points(v); };
    if (name == "vertices") {
        vertices_ = points(value);
    } else if (name == "polygons") {
        polygons_.clear();
        for (const Variant& poly : value.to_array()) {
            std::vector<int> idx;
            for (const Variant& i : poly.to_array()) idx.push_back(int(i.to_int()));
            polygons_.push_back(std::move(idx));
        }
    } else if (name == "outlines") {
        outlines_.clear();
        for (const Variant& o : value.to_array()) outlines_.push_back(points(o));
        // Unlike add_outline, this rebuilds at once and overwrites vertices and polygons assigned
        // earlier.
        make_polygons_from_outlines();
    } else {
        return false;
    }
    return true;
}

ResourcePtr NavigationPolygon::duplicate() const { return std::make_shared<NavigationPolygon>(*this); }

}  // namespace engine
