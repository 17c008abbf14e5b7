#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A light: its texture, scaled by texture_scale and tinted by colour times energy, is added
// onto the items of the same canvas layer whose light_mask shares a bit with
// range_item_cull_mask and whose z lies in range_z_min..range_z_max. No shadows. Without a
// texture it is a soft disc 128 pixels across (before texture_scale).
class Light2D : public Node2D {
    VCLASS(Light2D, Node2D)
public:
    static void bind(ClassBuilder<Light2D>& b);

    void set_enabled(bool on) { enabled_ = on; }
    bool is_enabled() const { return enabled_; }
    void set_texture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    const std::shared_ptr<Texture>& get_texture() const { return texture_; }
    void set_texture_scale(double s) { texture_scale_ = s; }
    double get_texture_scale() const { return texture_scale_; }
    void set_texture_offset(Vector2 o) { offset_ = o; }
    Vector2 get_texture_offset() const { return offset_; }
    void set_color(Color c) { color_ = c; }
    Color get_color() const { return color_; }
    void set_energy(double e) { energy_ = e; }
    double get_energy() const { return energy_; }
    void set_item_cull_mask(int m) { item_mask_ = uint32_t(m); }
    int get_item_cull_mask() const { return int(item_mask_); }
    void set_z_range_min(int z) { z_min_ = z; }
    int get_z_range_min() const { return z_min_; }
    void set_z_range_max(int z) { z_max_ = z; }
    int get_z_range_max() const { return z_max_; }

    // Whether an item with this mask and z is lit by this light.
    bool reaches(uint32_t item_light_mask, int z) const {
        return (item_mask_ & item_light_mask) != 0 && z >= z_min_ && z <= z_max_;
    }

private:
    std::shared_ptr<Texture> texture_;
    Vector2 offset_;
    Color color_{1, 1, 1, 1};
    double texture_scale_ = 1;
    double energy_ = 1;
    uint32_t item_mask_ = 1;
    int z_min_ = -1024, z_max_ = 1024;
    bool enabled_ = true;
};

// Tints its whole canvas layer (the darkness lights shine through). The first visible one in
// a layer counts.
class CanvasModulate : public Node2D {
    VCLASS(CanvasModulate, Node2D)
public:
    static void bind(ClassBuilder<CanvasModulate>& b);
    void set_color(Color c) { color_ = c; }
    Color get_color() const { return color_; }

private:
    Color color_{1, 1, 1, 1};
};

}  // namespace engine
