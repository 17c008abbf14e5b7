#include "engine/nav/nav_types.hpp"

#include "engine/nav/navigation_2d.hpp"
#include "engine/nav/path_2d.hpp"

namespace engine::nav {

void register_nav_types() {
    static bool done = false;
    if (done) return;
    done = true;
    Navigation2D::static_class_info();
    NavigationPolygonInstance::static_class_info();
    Path2D::static_class_info();
    PathFollow2D::static_class_info();
}

}  // namespace engine::nav
