/*
 * Keeps one shared block of post-process settings and lends it to the render server while the node
 * is in the tree. The constructor makes the block, so it can be filled before the node enters.
 * Entering installs it and leaving withdraws it.
 */
#include "game/global/EffectsEnvironment.hpp"

#include "engine/render/render_server.hpp"

namespace game {

using engine::Gradient;
using engine::RenderServer;
using engine::ScreenEnvironment;

VREGISTER(EffectsEnvironment)

void EffectsEnvironment::bind(engine::ClassBuilder<EffectsEnvironment>& b) {
    using E = EffectsEnvironment;
    b.property("adjustment_enabled", &E::get_adjustment_enabled, &E::set_adjustment_enabled);
    b.property("adjustment_brightness", &E::get_brightness, &E::set_brightness);
    b.property("adjustment_contrast", &E::get_contrast, &E::set_contrast);
    b.property("adjustment_saturation", &E::get_saturation, &E::set_saturation);
    b.property("adjustment_color_correction", &E::get_color_correction, &E::set_color_correction);
    b.property("glow_enabled", &E::get_glow_enabled, &E::set_glow_enabled);
    b.property("glow_intensity", &E::get_glow_intensity, &E::set_glow_intensity);
    b.property("glow_strength", &E::get_glow_strength, &E::set_glow_strength);
    b.property("glow_bloom", &E::get_glow_bloom, &E::set_glow_bloom);
    b.property("glow_hdr_threshold", &E::get_glow_hdr_threshold, &E::set_glow_hdr_threshold);
    b.property("canvas_max_layer", &E::get_canvas_max_layer, &E::set_canvas_max_layer);
}

EffectsEnvironment::EffectsEnvironment() : env_(std::make_shared<ScreenEnvironment>()) {
    set_name("Environment");
    // The game world and the HUD take the post-process; menus and overlays above do not.
    env_->canvas_max_layer = 1;
}

void EffectsEnvironment::_enter_tree() { RenderServer::set_environment(env_); }

void EffectsEnvironment::_exit_tree() {
    // Withdraws the block only if it is still the installed one: when another environment has
    // replaced it meanwhile, that one stays.
    if (RenderServer::get_environment() == env_) RenderServer::set_environment(nullptr);
}

void EffectsEnvironment::set_color_correction(std::shared_ptr<Gradient> g) {
    // Stores a duplicate, so later edits to the caller's gradient do not reach the picture until
    // it is set again. Null removes the correction.
    env_->adjustment_color_correction = g ? std::static_pointer_cast<Gradient>(g->duplicate()) : nullptr;
}

}  // namespace game
