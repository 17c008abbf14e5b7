#pragma once
#include <memory>
#include <string_view>

#include "engine/core/resource.hpp"
#include "engine/render/gradient.hpp"

namespace engine {

// The post-process over the game view: glow first, then brightness/contrast/saturation,
// then the colour-correction gradient. It applies to canvas layers up to `canvas_max_layer`
// (the game world and its HUD by default), so menus above stay untouched.
// Every value may change every frame; animation tracks write them as properties
// ("adjustment_brightness", "glow_enabled", ...).
class ScreenEnvironment : public Resource {
public:
    enum class GlowBlend { ADDITIVE = 0, SCREEN = 1, SOFTLIGHT = 2 };

    ScreenEnvironment();
    const char* resource_kind() const override { return "Environment"; }
    std::shared_ptr<Resource> duplicate() const override;

    bool adjustment_enabled = false;
    float adjustment_brightness = 1.0f;
    float adjustment_contrast = 1.0f;
    float adjustment_saturation = 1.0f;
    // Maps each channel through the gradient (red through the red of the stops, ...);
    // null or empty: no correction.
    std::shared_ptr<Gradient> adjustment_color_correction;

    bool glow_enabled = false;
    float glow_intensity = 0.8f;
    float glow_strength = 1.0f;
    float glow_bloom = 0.0f;
    // Only what is brighter than this glows.
    float glow_hdr_threshold = 1.0f;
    GlowBlend glow_blend_mode = GlowBlend::SOFTLIGHT;

    int canvas_max_layer = 0;

    bool set_property(std::string_view name, const Variant& value) override;
    bool get_property(std::string_view name, Variant& out) const override;
};

using ScreenEnvironmentPtr = std::shared_ptr<ScreenEnvironment>;

}  // namespace engine
