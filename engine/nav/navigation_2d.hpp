#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/navigation_polygon.hpp"

namespace engine {

// A navigation of its own: the NavigationPolygonInstance nodes below it (at any depth) add
// their polygons while they are in the tree. Queries take and give points in this node's
// coordinates.
class Navigation2D : public Node2D {
    VCLASS(Navigation2D, Node2D)
public:
    static void bind(ClassBuilder<Navigation2D>& b);

    // Adds polygons placed by `xform` (this node's coordinates); returns the id.
    int navpoly_add(const std::shared_ptr<NavigationPolygon>& poly, const Transform2D& xform, ObjectID owner = {});
    void navpoly_set_transform(int id, const Transform2D& xform);
    // A missing id is reported and ignored.
    void navpoly_remove(int id);

    std::vector<Vector2> get_simple_path(Vector2 from, Vector2 to, bool optimize = true);
    Vector2 get_closest_point(Vector2 p);
    const NavMesh& get_mesh() const { return mesh_; }

private:
    struct Entry {
        std::shared_ptr<NavigationPolygon> poly;
        Transform2D xform;
        ObjectID owner;
    };
    void refresh();
    Array simple_path_array(Vector2 from, Vector2 to, bool optimize);
    NavMesh mesh_;
    std::unordered_map<int, Entry> entries_;
    int next_id_ = 1;
};

// Puts a navigation polygon into the nearest Navigation2D above it, placed by its own
// transform, for as long as it is in the tree and enabled. Without a polygon it reports an
// error and adds nothing.
class NavigationPolygonInstance : public Node2D {
    VCLASS(NavigationPolygonInstance, Node2D)
public:
    static void bind(ClassBuilder<NavigationPolygonInstance>& b);
    void set_navigation_polygon(std::shared_ptr<NavigationPolygon> p);
    std::shared_ptr<NavigationPolygon> get_navigation_polygon() const { return poly_; }
    void set_enabled(bool on);
    bool is_enabled() const { return enabled_; }
    // The transform relative to the navigation it belongs to.
    Transform2D transform_in(const Navigation2D* nav) const;
    void _enter_tree() override;
    void _exit_tree() override;

private:
    void attach();
    void detach();
    std::shared_ptr<NavigationPolygon> poly_;
    bool enabled_ = true;
    ObjectID nav_;
    int id_ = 0;
};

}  // namespace engine
