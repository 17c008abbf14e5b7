/*
 * Turns a radius into a texture scale and group membership; 300 gives scale 2.
 */
#include "game/actors/player/HolyLight.hpp"

#include "game/actors/player/PlayerNames.hpp"

namespace game {

VREGISTER(HolyLight)

void HolyLight::bind(engine::ClassBuilder<HolyLight>& b) {
    b.property("radius", &HolyLight::get_radius, &HolyLight::set_radius);
    b.method("set_radius", &HolyLight::set_radius, {0.0});
}

void HolyLight::_enter_tree() {
    Super::_enter_tree();
    show();
    set_radius(radius);
}

void HolyLight::set_radius(double r) {
    radius = r;
    set_texture_scale(r / BASE_RADIUS);
    // Group membership waits until the light is in the tree; _enter_tree passes the stored radius
    // through here again to catch up.
    if (!is_inside_tree()) return;
    if (r > LIGHTS_MIN_RADIUS) add_to_group(player_names::GROUP_LIGHTS);
    else if (is_in_group(player_names::GROUP_LIGHTS)) remove_from_group(player_names::GROUP_LIGHTS);
}

}  // namespace game
