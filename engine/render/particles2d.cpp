/*
 * Simulates particles on the CPU in a pool of reusable slots and draws the live ones as textured
 * quads. A slot's index fixes when in the cycle it is emitted. Each step first ages and moves live
 * particles, then emits the slots that fall due, then asks for a redraw or puts the node to sleep.
 * Drawing only reads the slots, so all motion happens in the step. Two small nodes at the end pass
 * a back buffer copy and a stretched frame to the same draw cache.
 */
#include "engine/render/particles2d.hpp"

#include <cmath>

#include "engine/core/math.hpp"
#include "engine/render/draw_cache.hpp"

namespace engine {

VREGISTER(Particles2D)
VREGISTER(BackBufferCopy)
VREGISTER(NinePatchFrame)

namespace {
// Steps a shared counter, so emitters get different seeds, and the same ones on each run if they
// are built in the same order. The step is odd, so no seed repeats before the 32-bit counter has
// gone through all its values.
uint32_t next_seed() {
    static uint32_t counter = 0x5eed;
    return counter += 0x9e3779b9u;
}
}  // namespace

Particles2D::Particles2D() : rng_(next_seed()) { slots_.resize(8); }

void Particles2D::bind(ClassBuilder<Particles2D>& b) {
    b.property("amount", &Particles2D::get_amount, &Particles2D::set_amount);
    b.property("emitting", &Particles2D::is_emitting, &Particles2D::set_emitting);
    b.property("one_shot", &Particles2D::get_one_shot, &Particles2D::set_one_shot);
    b.property("lifetime", &Particles2D::get_lifetime, &Particles2D::set_lifetime);
    b.property("explosiveness", &Particles2D::get_explosiveness, &Particles2D::set_explosiveness);
    b.property("local_coords", &Particles2D::get_use_local_coordinates, &Particles2D::set_use_local_coordinates);
    b.property("texture", &Particles2D::get_texture, &Particles2D::set_texture);
    // Bound without setters, so a change asks for no redraw. The emission, angle and scale fields
    // are read at birth and reach only later particles; gravity, orbit_velocity, color and
    // color_ramp also act on live ones.
    b.field("emission_box_extents", &Particles2D::emission_box_extents);
    b.field("direction", &Particles2D::direction);
    b.field("spread", &Particles2D::spread);
    b.field("initial_velocity", &Particles2D::initial_velocity);
    b.field("initial_velocity_random", &Particles2D::initial_velocity_random);
    b.field("gravity", &Particles2D::gravity);
    b.field("orbit_velocity", &Particles2D::orbit_velocity);
    b.field("angle", &Particles2D::angle);
    b.field("angle_random", &Particles2D::angle_random);
    b.field("scale_amount", &Particles2D::scale_amount);
    b.field("scale_random", &Particles2D::scale_random);
    b.field("color", &Particles2D::color);
    b.field("color_ramp", &Particles2D::color_ramp);
    b.method("restart", &Particles2D::restart);
    b.method("get_live_count", &Particles2D::get_live_count);
}

void Particles2D::set_amount(int n) {
    // New slots start dead and are emitted at their place in the cycle; dropped ones vanish.
    slots_.resize(size_t(n < 1 ? 1 : n));
    update();
}

void Particles2D::set_emitting(bool on) {
    // Only a change from off to on rewinds the clock; setting it on again mid-cycle changes
    // nothing. Live particles are kept, unlike in restart().
    if (on && !emitting_) {
        cycle_time_ = 0;
        cycle_done_ = false;
    }
    emitting_ = on;
    if (on) set_process_needed(true);  // awake again if it slept
}

void Particles2D::restart() {
    for (auto& p : slots_) p.alive = false;
    cycle_time_ = 0;
    cycle_done_ = false;
    emitting_ = true;
    set_process_needed(true);
    update();
}

int Particles2D::get_live_count() const {
    int n = 0;
    for (const auto& p : slots_) n += p.alive ? 1 : 0;
    return n;
}

// With 8 slots, lifetime 1 and explosiveness 0, slot 2 is due at 0.25 s; explosiveness 0.5 brings
// it to 0.125 s, and 1 makes every slot due at 0. The pool must not be empty, which set_amount
// ensures by keeping at least one slot.
double Particles2D::emit_time(size_t slot) const {
    return double(slot) / double(slots_.size()) * lifetime_ * (1.0 - explosiveness_);
}

// Overwrites the slot whether or not its particle is still alive. The order of the random draws is
// part of the result: changing it gives a different effect for the same seed.
void Particles2D::spawn(Particle& p) {
    Vector2 pos{(rand01() * 2 - 1) * emission_box_extents.x, (rand01() * 2 - 1) * emission_box_extents.y};
    // The spread reaches to both sides, so 45 covers 90 degrees in all.
    double a = direction.angle() + math::deg2rad(spread) * (rand01() * 2 - 1);
    // The random share only ever slows a particle: 0.5 gives speeds from half to full. Angle and
    // scale below work the same way.
    double speed = initial_velocity * (1.0 - rand01() * initial_velocity_random);
    Vector2 vel = Vector2::from_angle(a) * speed;
    if (!local_coords_) {
        // World particles remember where the emitter was when they left it.
        Transform2D g = get_global_transform();
        pos = g.xform(pos);
        // Velocity takes the emitter's rotation and scale but not its position.
        vel = g.basis_xform(vel);
    }
    p.pos = pos;
    p.vel = vel;
    p.age = 0;
    p.rotation = math::deg2rad(angle * (1.0 - rand01() * angle_random));
    p.cos_rotation = std::cos(p.rotation);
    p.sin_rotation = std::sin(p.rotation);
    p.scale = scale_amount * (1.0 - rand01() * scale_random);
    p.alive = true;
}

void Particles2D::_process(double delta) {
    if (delta <= 0) return;
    // The orbit centre is the node's origin, in whichever space the particles are stored. Without
    // orbit it is unused, so the global position is not looked up.
    const Vector2 center = local_coords_ || orbit_velocity == 0 ? Vector2{} : get_global_position();
    bool shown = false;  // a particle was alive at the start of the step or is now
    for (auto& p : slots_) {
        if (!p.alive) continue;
        // Set before the age check, so a particle that dies in this step still causes the redraw
        // that removes it from the picture.
        shown = true;
        p.age += delta;
        if (p.age >= lifetime_) {
            p.alive = false;
            continue;
        }
        p.vel += gravity * delta;
        p.pos += p.vel * delta;
        // Turns the position only; the velocity keeps its heading.
        if (orbit_velocity != 0) p.pos = center + (p.pos - center).rotated(orbit_velocity * math::TAU * delta);
    }
    // Emission comes after ageing, so a new particle is first drawn at its birth place with age 0.
    if (emitting_ && !cycle_done_) {
        // Slots are due at their time in the cycle, half-open [start, end) per step, over as
        // many cycle wraps as one step spans.
        double remaining = delta;
        // With lifetime 1, the clock at 0.9 and a step of 0.3, the first pass covers [0.9, 1.0)
        // and the second [0, 0.2). The open end keeps a slot on the boundary from being emitted
        // twice.
        while (remaining > 0) {
            double end = std::min(cycle_time_ + remaining, lifetime_);
            if (end <= cycle_time_) break;  // a remainder too small to move the clock
            for (size_t i = 0; i < slots_.size(); ++i) {
                double t = emit_time(i);
                if (t >= cycle_time_ && t < end) spawn(slots_[i]);
            }
            remaining -= end - cycle_time_;
            cycle_time_ = end;
            if (cycle_time_ >= lifetime_) {
                cycle_time_ = 0;
                // A one-shot stops here even if step time is left over. Its live particles keep
                // the node awake until they are gone.
                if (one_shot_) {
                    cycle_done_ = true;
                    emitting_ = false;
                    break;
                }
            }
        }
    }
    for (const auto& p : slots_) shown = shown || p.alive;
    // An emitter with nothing to show keeps its empty drawing; with nothing to emit either,
    // it sleeps until it is told to emit again (most emitters of a room wait for their cue).
    if (shown) update();
    else if (!emitting_ || cycle_done_)
        set_process_needed(false);
}

void Particles2D::_draw() {
    Vector2 size = texture_ ? texture_->get_size() : Vector2(1, 1);
    Rect2 src = texture_ ? Rect2({}, size) : Rect2();
    // World particles are stored in world space but drawn in the node's space, so the emitter's
    // own transform is undone here.
    const Transform2D to_local = local_coords_ ? Transform2D{} : get_global_transform().affine_inverse();
    std::vector<Vector2>& corners = draw_corners_;
    std::vector<Color>& cols = draw_colors_;
    corners.clear();
    cols.clear();
    Rect2 bounds;
    bool first = true;
    const Vector2 unit[4] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    for (const auto& p : slots_) {
        if (!p.alive) continue;
        Color c = color;
        if (color_ramp) c = c * color_ramp->interpolate(float(p.age / lifetime_));
        // Transform2D::make with the particle's own sine and cosine, taken when it was born.
        const Vector2 scale = size * p.scale;
        const double cos_r = p.cos_rotation, sin_r = p.sin_rotation;
        // The unit quad is centred on zero, so a 16x16 texture at scale 2 without rotation reaches
        // 16 pixels to each side of p.pos.
        const Transform2D own(Vector2(cos_r, sin_r) * scale.x, Vector2(-sin_r, cos_r) * scale.y, p.pos);
        const Transform2D t = to_local * own;
        for (const Vector2& u : unit) {
            const Vector2 v = t.xform(u);
            corners.push_back(v);
            // The first corner starts the bounds; growing them from a default rect would pull in
            // the origin.
            bounds = first ? Rect2(v, {}) : bounds.expand(v);
            first = false;
        }
        cols.push_back(c);
    }
    if (cols.empty()) return;
    // UVs are in the texture's own pixels; the cache maps atlas regions into their atlas.
    draw_cache(*this).quads(corners, cols, texture_, src, DrawKind::PARTICLES, bounds);
}

void BackBufferCopy::bind(ClassBuilder<BackBufferCopy>& b) {
    b.property("copy_mode", &BackBufferCopy::get_copy_mode, &BackBufferCopy::set_copy_mode);
    b.property("rect", &BackBufferCopy::get_rect, &BackBufferCopy::set_rect);
}

// Any mode other than disabled and rect passes an empty rect, as viewport mode does.
void BackBufferCopy::_draw() {
    if (mode_ == COPY_MODE_DISABLED) return;
    draw_cache(*this).back_buffer_copy(mode_ == COPY_MODE_RECT ? rect_ : Rect2());
}

void NinePatchFrame::bind(ClassBuilder<NinePatchFrame>& b) {
    b.property("texture", &NinePatchFrame::get_texture, &NinePatchFrame::set_texture);
    b.property("rect_size", &NinePatchFrame::get_size, &NinePatchFrame::set_size);
    b.property("region_rect", &NinePatchFrame::get_region_rect, &NinePatchFrame::set_region_rect);
    b.property("patch_margin_left", &NinePatchFrame::get_margin_left, &NinePatchFrame::set_margin_left);
    b.property("patch_margin_top", &NinePatchFrame::get_margin_top, &NinePatchFrame::set_margin_top);
    b.property("patch_margin_right", &NinePatchFrame::get_margin_right, &NinePatchFrame::set_margin_right);
    b.property("patch_margin_bottom", &NinePatchFrame::get_margin_bottom, &NinePatchFrame::set_margin_bottom);
    b.property("draw_center", &NinePatchFrame::is_draw_center_enabled, &NinePatchFrame::set_draw_center);
}

// The frame starts at the node's origin and is drawn untinted. Margins are stored, and passed, as
// left, top, right, bottom.
void NinePatchFrame::_draw() {
    if (!texture_) return;
    draw_cache(*this).nine_patch(texture_, Rect2({}, size_), region_, float(margins_[0]), float(margins_[1]),
                                 float(margins_[2]), float(margins_[3]), Color(1, 1, 1, 1), draw_center_);
}

}  // namespace engine
