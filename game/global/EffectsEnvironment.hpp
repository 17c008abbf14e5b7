#pragma once
#include <memory>

#include "engine/render/gradient.hpp"
#include "engine/render/screen_environment.hpp"
#include "engine/scene/node.hpp"

namespace game {

// The node of the Effects scene that owns the screen environment: the post-process over the
// game view (colour adjustment, colour-correction gradient, glow). While it is in the tree its
// environment is the one the renderer uses.
//
// Every value is a property, so the Effects animations drive them: tracks 0, 1 and 2 of the
// fades and of "flash" write brightness, contrast and saturation, in the order of
// Effects::current_adjustment.
class EffectsEnvironment : public engine::Node {
    VCLASS(EffectsEnvironment, engine::Node)
public:
    EffectsEnvironment();
    static void bind(engine::ClassBuilder<EffectsEnvironment>& b);

    void _enter_tree() override;
    void _exit_tree() override;

    const std::shared_ptr<engine::ScreenEnvironment>& environment() const { return env_; }

    bool get_adjustment_enabled() const { return env_->adjustment_enabled; }
    void set_adjustment_enabled(bool on) { env_->adjustment_enabled = on; }
    double get_brightness() const { return env_->adjustment_brightness; }
    void set_brightness(double v) { env_->adjustment_brightness = float(v); }
    double get_contrast() const { return env_->adjustment_contrast; }
    void set_contrast(double v) { env_->adjustment_contrast = float(v); }
    double get_saturation() const { return env_->adjustment_saturation; }
    void set_saturation(double v) { env_->adjustment_saturation = float(v); }
    bool get_glow_enabled() const { return env_->glow_enabled; }
    void set_glow_enabled(bool on) { env_->glow_enabled = on; }
    double get_glow_intensity() const { return env_->glow_intensity; }
    void set_glow_intensity(double v) { env_->glow_intensity = float(v); }
    double get_glow_strength() const { return env_->glow_strength; }
    void set_glow_strength(double v) { env_->glow_strength = float(v); }
    double get_glow_bloom() const { return env_->glow_bloom; }
    void set_glow_bloom(double v) { env_->glow_bloom = float(v); }
    double get_glow_hdr_threshold() const { return env_->glow_hdr_threshold; }
    void set_glow_hdr_threshold(double v) { env_->glow_hdr_threshold = float(v); }
    int get_canvas_max_layer() const { return env_->canvas_max_layer; }
    void set_canvas_max_layer(int layer) { env_->canvas_max_layer = layer; }

    // The colour-correction gradient. Setting one stores a copy: the per-frame grading edits
    // the points in place and must never change the shared resource it came from.
    std::shared_ptr<engine::Gradient> get_color_correction() const { return env_->adjustment_color_correction; }
    void set_color_correction(std::shared_ptr<engine::Gradient> g);

private:
    std::shared_ptr<engine::ScreenEnvironment> env_;
};

}  // namespace game
