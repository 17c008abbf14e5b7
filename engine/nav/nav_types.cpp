/*
 * Makes the navigation node classes and two resource types known by name, once per run however
 * often it is called.
 */
#include "engine/nav/nav_types.hpp"

#include "engine/nav/navigation_2d.hpp"
#include "engine/nav/path_2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace engine {

namespace {

template <class R>
void add_factory(const char* type) {
    // The lambda keeps the pointer `type`, so the string must outlive the factory; the literals
    // passed below do.
    ResourceFactory::add(type, [type](const Dictionary& fields, std::string& error) -> ResourcePtr {
        auto res = std::make_shared<R>();
        for (const auto& [key, value] : fields) {
            if (key.is_string() && key.as_string() == "$type") continue;
            // One unknown field rejects the whole resource and is named in error.
            if (!res->set_property(key.to_string(), value)) {
                error = std::string(type) + " has no field " + key.to_string();
                return nullptr;
            }
        }
        return res;
    });
}

}  // namespace

void register_nav_types() {
    static bool done = false;
    if (done) return;
    done = true;
    Navigation2D::static_class_info();
    NavigationPolygonInstance::static_class_info();
    Path2D::static_class_info();
    PathFollow2D::static_class_info();
    add_factory<Curve2D>("Curve2D");
    add_factory<NavigationPolygon>("NavigationPolygon");
}

}  // namespace engine
