/*
 * Ties navigation polygons in the scene tree to a NavMesh. An instance entering the tree registers
 * with the nearest Navigation2D above it, keeps the two ids and withdraws with them on exit.
 * Navigation2D holds its entries and the mesh regions under the same ids. Path and nearest-point
 * queries run refresh() first, so moved instances are placed anew before the mesh is read.
 */
#include "engine/nav/navigation_2d.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace engine {

VREGISTER(Navigation2D)
VREGISTER(NavigationPolygonInstance)

void Navigation2D::bind(ClassBuilder<Navigation2D>& b) {
    b.method("get_simple_path", &Navigation2D::simple_path_array, {true});
    b.method("get_closest_point", &Navigation2D::get_closest_point);
    b.method("navpoly_remove", &Navigation2D::navpoly_remove);
}

int Navigation2D::navpoly_add(const std::shared_ptr<NavigationPolygon>& poly, const Transform2D& xform,
                              ObjectID owner) {
    // Ids start at 1 and are not reused, so 0 can mean "not attached" in an instance.
    const int id = next_id_++;
    entries_[id] = {poly, xform, owner};
    // A null poly still gets an empty region, so removal finds the id in both places.
    mesh_.add_region(id, poly ? poly->get_polygon_points() : std::vector<geometry::Polygon>{}, xform);
    return id;
}

void Navigation2D::navpoly_set_transform(int id, const Transform2D& xform) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second.xform = xform;
    // Adding under a known id replaces the region.
    mesh_.add_region(id, it->second.poly ? it->second.poly->get_polygon_points() : std::vector<geometry::Polygon>{},
                     xform);
}

void Navigation2D::navpoly_remove(int id) {
    if (entries_.erase(id) == 0) {
        log::error(get_name() + ": no navigation polygon " + std::to_string(id) + " to remove");
        return;
    }
    mesh_.remove_region(id);
}

void Navigation2D::refresh() {
    // Instances may have been moved since they were added (a room hands its polygon over to
    // the world and then places it): follow their current place.
    for (auto& [id, e] : entries_) {
        auto* inst = dynamic_cast<NavigationPolygonInstance*>(ObjectDB::get(e.owner));
        if (!inst) continue;
        Transform2D t = inst->transform_in(this);
        // Only a changed transform is passed on, since it makes the mesh rebuild. The call alters
        // the entry but not the map's keys, so the loop can go on.
        if (t != e.xform) navpoly_set_transform(id, t);
    }
}

std::vector<Vector2> Navigation2D::get_simple_path(Vector2 from, Vector2 to, bool optimize) {
    refresh();
    return mesh_.get_simple_path(from, to, optimize);
}

Vector2 Navigation2D::get_closest_point(Vector2 p) {
    refresh();
    return mesh_.get_closest_point(p);
}

Array Navigation2D::simple_path_array(Vector2 from, Vector2 to, bool optimize) {
    Array a;
    for (Vector2 p : get_simple_path(from, to, optimize)) a.append(p);
    return a;
}

void NavigationPolygonInstance::bind(ClassBuilder<NavigationPolygonInstance>& b) {
    b.property("navpoly", &NavigationPolygonInstance::get_navigation_polygon,
               &NavigationPolygonInstance::set_navigation_polygon);
    b.property("enabled", &NavigationPolygonInstance::is_enabled, &NavigationPolygonInstance::set_enabled);
}

void NavigationPolygonInstance::set_navigation_polygon(std::shared_ptr<NavigationPolygon> p) {
    detach();
    poly_ = std::move(p);
    if (is_inside_tree()) attach();
}

void NavigationPolygonInstance::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Detaching first covers both cases: when switched off, attach() returns at once.
    detach();
    if (is_inside_tree()) attach();
}

Transform2D NavigationPolygonInstance::transform_in(const Navigation2D* nav) const {
    // Goes from own coordinates to global, then into the navigation's: with plain translations, a
    // navigation at x = 100 and an instance at x = 130 give 30.
    return nav->get_global_transform().affine_inverse() * get_global_transform();
}

void NavigationPolygonInstance::attach() {
    if (!enabled_) return;
    if (!poly_) {
        log::error(get_name() + ": no navigation polygon");
        return;
    }
    for (Node* n = get_parent(); n; n = n->get_parent()) {
        if (auto* nav = dynamic_cast<Navigation2D*>(n)) {
            id_ = nav->navpoly_add(poly_, transform_in(nav), get_instance_id());
            nav_ = nav->get_instance_id();
            return;
        }
    }
    log::error(get_name() + ": not inside a Navigation2D; its polygon is not walkable");
}

void NavigationPolygonInstance::detach() {
    // The navigation is looked up by id because it may be gone before this node. Resetting both
    // ids makes a further call do nothing.
    if (auto* nav = dynamic_cast<Navigation2D*>(ObjectDB::get(nav_)); nav && id_) nav->navpoly_remove(id_);
    nav_ = {};
    id_ = 0;
}

void NavigationPolygonInstance::_enter_tree() { attach(); }
void NavigationPolygonInstance::_exit_tree() { detach(); }

}  // namespace engine
