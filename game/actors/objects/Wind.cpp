/*
 * Pushes kinematic bodies by casting a fan of parallel rays each physics tick. _ready() derives
 * the directions, the reach and the ray offsets once from the node's rotation and its collision
 * box, so later changes to either are not picked up. _physics_process() uses them with
 * push_strength, which the timer handler varies independently.
 */
#include "game/actors/objects/Wind.hpp"

#include <numbers>

#include "engine/core/project_settings.hpp"
#include "engine/core/rng.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/render/particles2d.hpp"
#include "engine/render/shader_material.hpp"
#include "game/actors/utils/SpaceQuery.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

using engine::Vector2;

VREGISTER(Wind)

void Wind::bind(engine::ClassBuilder<Wind>& b) {
    b.field("push_strength", &Wind::push_strength);
    b.field("counter", &Wind::counter);
    b.field("is_active", &Wind::is_active);
    b.field("wind_direction", &Wind::wind_direction);
    b.field("emitter_direction", &Wind::emitter_direction);
    b.field("ray_offset", &Wind::ray_offset);
    b.method("activate_wind", &Wind::activate_wind);
    b.method("_on_StrengthTimer_timeout", &Wind::_on_StrengthTimer_timeout);
}

void Wind::_ready() {
    if (engine::ProjectSettings::has_setting(world_names::AUTOTEST_ACTIVE)) {
        queue_free();
        return;
    }
    const double angle = get_rotation();
    // Rounding removes the tiny errors of sine and cosine: a turn of 90 degrees gives wind (0, 1)
    // and emitter (1, 0). Both stay unit vectors only at multiples of 90 degrees; 45 degrees would
    // give (1, 1).
    wind_direction = Vector2(1, 0).rotated(angle).round();
    emitter_direction = Vector2(1, 0).rotated(angle - std::numbers::pi / 2).round();
    auto* shape = get_node_as<engine::CollisionShape2D>("Collision");
    auto box = shape ? std::dynamic_pointer_cast<engine::RectangleShape2D>(shape->get_shape()) : nullptr;
    // Extents are half sizes: wind_size is the full length along the wind, emit_size only half the
    // width. Without a box both are 0 and no ray is made.
    wind_size = box ? box->get_extents().x * 2 : 0.0;
    emit_size = box ? box->get_extents().y : 0.0;
    rays.clear();
    // An emit_size of 40 gives the offsets 0, 10, -10, 20, -20, 30 and -30. The last step is left
    // out because the sweep adds up to 10, which brings the outermost ray to 40. A half width
    // below 10 gives no rays.
    for (int i = 0; i <= int(emit_size / 10) - 1; ++i) {
        rays.push_back(i * 10);
        if (i > 0) rays.push_back(-i * 10);
    }
    set_physics_process(is_active);
}

// At ready is_active sets only the tick; the particles and the shader are switched here. The
// StrengthTimer is not touched.
void Wind::activate_wind(bool on) {
    is_active = on;
    set_physics_process(on);
    if (auto* particles = get_node_as<engine::Particles2D>("Particles")) particles->set_emitting(on);
    if (auto* shader = get_node_as<engine::CanvasItem>("Shader")) shader->set_visible(on);
}

void Wind::_physics_process(double) {
    if (!is_active) return;
    SpaceQuery query(*this);
    query.mask = get_collision_mask();
    query.exclude_body(this);
    const Vector2 velocity = wind_direction * push_strength;
    for (int r : rays) {
        const Vector2 from = get_global_position() + emitter_direction * double(r + ray_offset);
        const std::optional<RayHit> hit = query.ray(from, from + wind_direction * wind_size);
        auto* body = hit ? dynamic_cast<engine::KinematicBody2D*>(hit->collider) : nullptr;
        // A ray that meets something other than a kinematic body pushes nothing.
        if (!body) continue;
        // After the step, as a body is not moved while the space is being asked.
        engine::Handle<engine::KinematicBody2D> pushed(body);
        // The handle covers a body freed before the call runs, and the velocity is copied, so this
        // push keeps the strength of its own tick.
        defer([pushed, velocity] {
            if (engine::KinematicBody2D* b = pushed.get()) b->move_and_slide(velocity);
        });
    }
    ray_offset = ray_offset >= RAY_SWEEP ? 0 : ray_offset + 1;
}

void Wind::_on_StrengthTimer_timeout() {
    counter += 1;
    // The count is raised first, so timeouts one to five draw a random strength and the sixth, at
    // 6 > 5, brings the gust and starts over.
    if (counter > GUST_AFTER) {
        push_strength = GUST;
        counter = 0;
    } else {
        push_strength = engine::rng::get(RNG_PURPOSE).randf_range(100, 300);
    }
    // The look follows the force: strength 200 gives speed 4, the gust of 400 gives 8.
    if (auto* shader = get_node_as<engine::CanvasItem>("Shader"))
        if (const auto& material = shader->get_material()) material->set_shader_param("speed", push_strength * 0.02);
}

}  // namespace game
