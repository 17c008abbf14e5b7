/*
 * Copies the post-process settings and exposes them by name, so that scene data and animation
 * tracks can write them as variants. The setter and getter are parallel chains of name tests over
 * the same fields, so a new setting needs a branch in both.
 */
#include "engine/render/screen_environment.hpp"

#include "engine/core/variant.hpp"

namespace engine {

ScreenEnvironment::ScreenEnvironment() = default;

std::shared_ptr<Resource> ScreenEnvironment::duplicate() const {
    // The copy constructor takes the plain values but shares the gradient pointer. The gradient is
    // therefore duplicated as well, or editing the copy's colour correction would change this
    // environment too. A null gradient stays null.
    auto e = std::make_shared<ScreenEnvironment>(*this);
    if (adjustment_color_correction)
        e->adjustment_color_correction = std::static_pointer_cast<Gradient>(adjustment_color_correction->duplicate());
    return e;
}

// Returns false for a name it does not know and changes nothing. Numbers are stored as given,
// without a range check, except the blend mode: it is clamped to 0..2 before the cast so it is
// always a GlowBlend value. For example 7 becomes SOFTLIGHT and -1 becomes ADDITIVE.
bool ScreenEnvironment::set_property(std::string_view name, const Variant& v) {
    if (name == "adjustment_enabled") adjustment_enabled = v.to_bool();
    else if (name == "adjustment_brightness") adjustment_brightness = float(v.to_float());
    else if (name == "adjustment_contrast") adjustment_contrast = float(v.to_float());
    else if (name == "adjustment_saturation") adjustment_saturation = float(v.to_float());
    else if (name == "adjustment_color_correction") adjustment_color_correction = v.to_resource_as<Gradient>();
    else if (name == "glow_enabled") glow_enabled = v.to_bool();
    else if (name == "glow_intensity") glow_intensity = float(v.to_float());
    else if (name == "glow_strength") glow_strength = float(v.to_float());
    else if (name == "glow_bloom") glow_bloom = float(v.to_float());
    else if (name == "glow_hdr_threshold") glow_hdr_threshold = float(v.to_float());
    else if (name == "glow_blend_mode") glow_blend_mode = GlowBlend(std::clamp<int64_t>(v.to_int(), 0, 2));
    else if (name == "canvas_max_layer") canvas_max_layer = int(v.to_int());
    else return false;
    return true;
}

// Floats are widened to double, so a stored 0.8f reads back as about 0.80000001; compare with a
// tolerance. The blend mode comes out as its integer. On an unknown name `out` is left untouched.
bool ScreenEnvironment::get_property(std::string_view name, Variant& out) const {
    if (name == "adjustment_enabled") out = adjustment_enabled;
    else if (name == "adjustment_brightness") out = double(adjustment_brightness);
    else if (name == "adjustment_contrast") out = double(adjustment_contrast);
    else if (name == "adjustment_saturation") out = double(adjustment_saturation);
    else if (name == "adjustment_color_correction") out = Variant(adjustment_color_correction);
    else if (name == "glow_enabled") out = glow_enabled;
    else if (name == "glow_intensity") out = double(glow_intensity);
    else if (name == "glow_strength") out = double(glow_strength);
    else if (name == "glow_bloom") out = double(glow_bloom);
    else if (name == "glow_hdr_threshold") out = double(glow_hdr_threshold);
    else if (name == "glow_blend_mode") out = int64_t(glow_blend_mode);
    else if (name == "canvas_max_layer") out = int64_t(canvas_max_layer);
    else return false;
    return true;
}

}  // namespace engine
