#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// CPU particles. `amount` particles are emitted per `lifetime` seconds, spread evenly over it
// (explosiveness 0) or all at its start (1). Turning `emitting` off stops new particles; live
// ones finish their life. A one-shot emitter runs one cycle and turns itself off.
// The settings are plain members, so each emitter has its own copy. Angles in degrees, as
// scene files give them; speeds in pixels per second; orbit in turns per second.
class Particles2D : public Node2D {
    VCLASS(Particles2D, Node2D)
public:
    Particles2D();
    static void bind(ClassBuilder<Particles2D>& b);

    void set_amount(int n);
    int get_amount() const { return int(slots_.size()); }
    void set_emitting(bool on);
    bool is_emitting() const { return emitting_; }
    void set_one_shot(bool on) { one_shot_ = on; }
    bool get_one_shot() const { return one_shot_; }
    void set_lifetime(double s) { lifetime_ = s > 0.001 ? s : 0.001; }
    double get_lifetime() const { return lifetime_; }
    void set_explosiveness(double e) { explosiveness_ = e < 0 ? 0 : (e > 1 ? 1 : e); }
    double get_explosiveness() const { return explosiveness_; }
    void set_use_local_coordinates(bool on) { local_coords_ = on; }
    bool get_use_local_coordinates() const { return local_coords_; }
    void set_texture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    const std::shared_ptr<Texture>& get_texture() const { return texture_; }

    // Half-extents of the emission box; zero emits from the origin.
    Vector2 emission_box_extents;
    Vector2 direction{1, 0};
    double spread = 45;
    double initial_velocity = 0;
    double initial_velocity_random = 0;
    Vector2 gravity{0, 98};
    double orbit_velocity = 0;
    double angle = 0;
    double angle_random = 0;
    double scale_amount = 1;
    double scale_random = 0;
    Color color{1, 1, 1, 1};
    std::shared_ptr<Gradient> color_ramp;

    // Kills every particle and starts the cycle over.
    void restart();
    void set_seed(uint32_t seed) { rng_.seed(seed); }
    int get_live_count() const;

    void _process(double delta) override;
    void _draw() override;

private:
    struct Particle {
        Vector2 pos, vel;
        double age = 0, rotation = 0, scale = 1;
        double cos_rotation = 1, sin_rotation = 0;  // taken once: a particle keeps its turn
        bool alive = false;
    };
    void spawn(Particle& p);
    double rand01() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
    double emit_time(size_t slot) const;

    std::vector<Particle> slots_;
    // Scratch for _draw, kept so that redrawing every frame does not allocate.
    std::vector<Vector2> draw_corners_;  // four per particle
    std::vector<Color> draw_colors_;
    std::shared_ptr<Texture> texture_;
    std::mt19937 rng_;
    double lifetime_ = 1;
    double explosiveness_ = 0;
    double cycle_time_ = 0;
    bool emitting_ = true;
    bool one_shot_ = false;
    bool local_coords_ = true;
    bool cycle_done_ = false;
};

// Copies what has been drawn below it into the screen texture that screen-reading shaders
// (distortion, glitch, pixelate) sample. Rect mode copies only `rect` (local coordinates).
class BackBufferCopy : public Node2D {
    VCLASS(BackBufferCopy, Node2D)
public:
    enum CopyMode { COPY_MODE_DISABLED = 0, COPY_MODE_RECT = 1, COPY_MODE_VIEWPORT = 2 };
    static void bind(ClassBuilder<BackBufferCopy>& b);
    void set_copy_mode(int m) {
        mode_ = CopyMode(m);
        update();
    }
    int get_copy_mode() const { return mode_; }
    void set_rect(Rect2 r) {
        rect_ = r;
        update();
    }
    Rect2 get_rect() const { return rect_; }
    void _draw() override;

private:
    CopyMode mode_ = COPY_MODE_RECT;
    Rect2 rect_{-100, -100, 200, 200};
};

// A world-space frame from a texture whose margins keep their size while the middle stretches.
class NinePatchFrame : public Node2D {
    VCLASS(NinePatchFrame, Node2D)
public:
    static void bind(ClassBuilder<NinePatchFrame>& b);
    void set_texture(std::shared_ptr<Texture> t) {
        texture_ = std::move(t);
        update();
    }
    const std::shared_ptr<Texture>& get_texture() const { return texture_; }
    void set_size(Vector2 s) {
        size_ = s;
        update();
    }
    Vector2 get_size() const { return size_; }
    void set_region_rect(Rect2 r) {
        region_ = r;
        update();
    }
    Rect2 get_region_rect() const { return region_; }
    void set_margin_left(int m) {
        margins_[0] = m;
        update();
    }
    int get_margin_left() const { return margins_[0]; }
    void set_margin_top(int m) {
        margins_[1] = m;
        update();
    }
    int get_margin_top() const { return margins_[1]; }
    void set_margin_right(int m) {
        margins_[2] = m;
        update();
    }
    int get_margin_right() const { return margins_[2]; }
    void set_margin_bottom(int m) {
        margins_[3] = m;
        update();
    }
    int get_margin_bottom() const { return margins_[3]; }
    void set_draw_center(bool on) {
        draw_center_ = on;
        update();
    }
    bool is_draw_center_enabled() const { return draw_center_; }
    void _draw() override;

private:
    std::shared_ptr<Texture> texture_;
    Vector2 size_{32, 32};
    Rect2 region_;
    int margins_[4] = {0, 0, 0, 0};
    bool draw_center_ = true;
};

}  // namespace engine
