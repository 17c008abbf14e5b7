#pragma once
#include <unordered_map>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/geometry/geometry.hpp"

namespace engine {

// A walkable mesh made of regions (each a set of convex polygons, placed by a transform)
// that are added and removed at run time by id. Polygons whose edges coincide within 1 px,
// fully or in part, are joined there, whichever region they belong to.
//
// Paths run along the polygons: A* over the polygons, then string pulling through the
// shared edges, so a path hugs the corners it has to pass. The joined mesh is rebuilt on
// the first query after a change; queries themselves allocate little and are meant to be
// called every tick.
class NavMesh {
public:
    static constexpr real JOIN_DISTANCE = 1.0;

    // `polygons` are convex, in the region's own coordinates, in either winding.
    Error add_region(int id, const std::vector<geometry::Polygon>& polygons, const Transform2D& xform);
    // Removing a region that is not there is reported and changes nothing.
    Error remove_region(int id);
    bool has_region(int id) const { return regions_.count(id) != 0; }
    void clear();

    // The shortest way from `from` to `to`, both included. Empty when either point lies
    // outside every polygon or no way joins them. Without `optimize` the path goes through
    // the middle of each shared edge instead of being pulled tight.
    std::vector<Vector2> get_simple_path(Vector2 from, Vector2 to, bool optimize = true) const;
    // The nearest point of the mesh; `p` itself when it is on the mesh, and `p` unchanged
    // when the mesh is empty.
    Vector2 get_closest_point(Vector2 p) const;
    bool is_point_on_mesh(Vector2 p) const { return find_polygon(p) >= 0; }

    int polygon_count() const;

private:
    struct Link {
        int to;
        Vector2 left, right;  // the shared stretch, as seen walking out of this polygon
    };
    struct Poly {
        geometry::Polygon points;  // positive area
        Rect2 box;
        Vector2 centre;
        std::vector<Link> links;
    };

    void rebuild() const;
    int find_polygon(Vector2 p) const;

    std::unordered_map<int, std::vector<geometry::Polygon>> regions_;  // world coordinates
    std::vector<int> order_;                                           // ids in the order added

    mutable bool dirty_ = false;
    mutable std::vector<Poly> polys_;
    mutable std::unordered_map<int64_t, std::vector<int>> cells_;  // polygons per grid cell
    // Search scratch, kept between queries.
    mutable std::vector<real> g_;
    mutable std::vector<int> parent_;
    mutable std::vector<int> parent_link_;
    mutable std::vector<Vector2> entry_;
    mutable std::vector<uint32_t> visit_;
    mutable uint32_t search_ = 0;
};

}  // namespace engine
