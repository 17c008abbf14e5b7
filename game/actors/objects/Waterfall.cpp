/*
 * Keeps a water sprite's shader and particles in step with its tint, size and the view's zoom.
 * _ready() gives the node its own material first, and what follows writes into that copy through
 * set_param(). The environment call turns inside or outside into open() or close(), which run one
 * "fade" clip in opposite directions.
 */
#include "game/actors/objects/Waterfall.hpp"

#include <cmath>

#include "engine/render/particles2d.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(Waterfall)

void Waterfall::bind(engine::ClassBuilder<Waterfall>& b) {
    b.property("watercolor", &Waterfall::get_watercolor, &Waterfall::set_watercolor);
    b.method("_on_Waterfall_item_rect_changed", &Waterfall::_on_Waterfall_item_rect_changed);
    b.method("set_environment", &Waterfall::set_environment, {engine::Variant(), engine::Variant()});
    b.method("open", &Waterfall::open, {engine::Variant()});
    b.method("close", &Waterfall::close, {engine::Variant()});
}

void Waterfall::set_param(const char* name, const engine::Variant& value) {
    // Without a material the value is dropped.
    if (const auto& m = get_material()) m->set_shader_param(name, value);
}

void Waterfall::set_watercolor(engine::Color c) {
    watercolor = c;
    set_param("water_tint", c);
}

void Waterfall::_ready() {
    Super::_ready();
    add_to_group(world_names::GROUP_ENVIRONMENT);
    // Must come before the first tint: the parameters live in the material, so writing to a shared
    // one would recolour every waterfall that uses it.
    if (const auto& m = get_material()) set_material(std::static_pointer_cast<engine::ShaderMaterial>(m->duplicate()));
    set_watercolor(watercolor);
    engine::Color c = get_modulate();
    c.a = 1;
    set_modulate(c);
    _on_Waterfall_item_rect_changed();
    set_process(true);
}

void Waterfall::_on_Waterfall_item_rect_changed() {
    const engine::Vector2 s = get_scale();
    // The inverse scale cancels the sprite's own stretch, so the drops keep their width while the
    // emission box and the count grow instead. With s.x = 2 the particle scale is 0.5, the extent
    // 140 and the amount 280. A zero scale would divide by zero and is left out.
    if (auto* particles = get_node_as<engine::Particles2D>(PARTICLES); particles && s.x != 0) {
        particles->set_scale({1.0 / s.x, particles->get_scale().y});
        particles->emission_box_extents.x = s.x * 70;
        particles->set_amount(int(std::lround(s.x * 140)));
    }
    set_param("scale", s);
}

// In an unrotated view, y.y of the canvas transform is its vertical scale.
void Waterfall::_process(double) { set_param("zoom", get_canvas_transform().y.y); }

void Waterfall::set_environment(bool is_outside, const engine::Variant&, engine::Node*) {
    if (is_outside) close();
    else open();
}

void Waterfall::open(engine::Node*) {
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("fade"))
        anim->play("fade");
}

void Waterfall::close(engine::Node*) {
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("fade"))
        anim->play_backwards("fade");
}

}  // namespace game
