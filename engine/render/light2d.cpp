/*
 * Registers both node classes and binds their property names to getter and setter pairs; the
 * lighting state itself lives in the objects.
 */
#include "engine/render/light2d.hpp"

namespace engine {

VREGISTER(Light2D)
VREGISTER(CanvasModulate)

void Light2D::bind(ClassBuilder<Light2D>& b) {
    b.property("enabled", &Light2D::is_enabled, &Light2D::set_enabled);
    b.property("texture", &Light2D::get_texture, &Light2D::set_texture);
    b.property("texture_scale", &Light2D::get_texture_scale, &Light2D::set_texture_scale);
    // The property name is shorter than that of its accessors, so renaming one does not rename the
    // other.
    b.property("offset", &Light2D::get_texture_offset, &Light2D::set_texture_offset);
    b.property("color", &Light2D::get_color, &Light2D::set_color);
    b.property("energy", &Light2D::get_energy, &Light2D::set_energy);
    // The mask travels as a signed int and is stored unsigned, so -1 selects all 32 bits.
    b.property("range_item_cull_mask", &Light2D::get_item_cull_mask, &Light2D::set_item_cull_mask);
    b.property("range_z_min", &Light2D::get_z_range_min, &Light2D::set_z_range_min);
    b.property("range_z_max", &Light2D::get_z_range_max, &Light2D::set_z_range_max);
}

void CanvasModulate::bind(ClassBuilder<CanvasModulate>& b) {
    b.property("color", &CanvasModulate::get_color, &CanvasModulate::set_color);
}

}  // namespace engine
