/*
 * Builds the dots of an aiming guide and paints them. Each call of aim moves the node to its
 * parent, may swap the direction for one toward a detected body, then rebuilds points through
 * aim_line or aim_arc; _draw only paints that list, in local coordinates. One RayCast2D child
 * serves both assist and clipping, so aim_assist has to restore its mask before the others cast.
 * Showing and fading are left to activate, which never touches points.
 */
#include "game/actors/utils/AimPointer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/ray_cast_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/global/Config.hpp"

namespace game {

VREGISTER(AimPointer)

void AimPointer::bind(engine::ClassBuilder<AimPointer>& b) {
    b.field("style", &AimPointer::style);
    b.field("length", &AimPointer::length);
    b.field("aim_assist_layer", &AimPointer::aim_assist_layer);
    b.field("current_length", &AimPointer::current_length);
    b.method("activate", &AimPointer::activate);
    b.method("aim", &AimPointer::aim);
}

// Dot 0 is fully transparent, dot 1 has alpha 0.2, and from dot 5 on they are opaque.
engine::Color AimPointer::dot_color(int i) { return {1.0f, 0.96f, 0.73f, float(std::min(0.2 * i, 1.0))}; }

engine::Node2D* AimPointer::parent2d() const { return dynamic_cast<engine::Node2D*>(get_parent()); }

void AimPointer::_enter_tree() {
    Super::_enter_tree();
    set_as_toplevel(true);
    // Hidden until activated: its fade-in shows it, the end of its fade-out hides it again,
    // so a throwable lying about draws no guide at all.
    hide();
    engine::Color m = get_modulate();
    m.a = 0;
    set_modulate(m);
    current_length = 0;
    if (auto* marker = get_node_as<engine::Node2D>("Marker")) marker->set_visible(style != "line");
    if (auto* tip = get_node_as<engine::Node2D>("ArrowTip")) tip->set_visible(style == "line");
}

void AimPointer::activate(bool on) {
    auto* player = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (on) {
        if (engine::Node2D* p = parent2d()) set_global_position(p->get_global_position());
        show();
        if (player && player->has_animation("fade_in")) player->play("fade_in");
    } else if (is_visible() && player && player->has_animation("fade_out")) {
        // A hidden guide has nothing to fade (every drop and catch of a throwable asks).
        player->play("fade_out");
    }
}

// With assist on the result is a unit vector; otherwise d comes back as passed, and in arc style
// its length also scales the marker distance.
engine::Vector2 AimPointer::aim(engine::Vector2 d) {
    if (engine::Node2D* p = parent2d()) set_global_position(p->get_global_position() + engine::Vector2(0, -4));
    points.clear();
    Config* config = Config::try_get();
    if (config && config->get_setting("accessibility", "aim_assist", false).to_bool())
        d = aim_assist(d.normalized() * length * 2);
    if (style == "arc") aim_arc(d);
    else aim_line(d);
    update();
    return d;
}

engine::Vector2 AimPointer::aim_assist(engine::Vector2 v) {
    auto* ray = get_node_as<engine::RayCast2D>("RayCast2D");
    if (!ray) return v.normalized();
    const uint32_t clip_mask = ray->get_collision_mask();
    const double rotation = get_rotation();
    // The rays are cast in world directions, from the guide's origin.
    set_rotation(0);
    ray->set_rotation(0);
    ray->set_collision_mask(uint32_t(aim_assist_layer));
    ray->add_exception(get_parent());
    engine::Vector2 result = v;
    for (double turn : {0.0, -aim_assist_rotation, aim_assist_rotation}) {
        ray->set_cast_to(v.rotated(turn));
        ray->force_raycast_update();
        if (!ray->is_colliding()) continue;
        if (auto* body = dynamic_cast<engine::Node2D*>(ray->get_collider())) {
            result = body->get_global_position() - get_global_position();
            // Stopping at the first hit gives the centre ray precedence, even if a side ray would
            // find a nearer body.
            break;
        }
    }
    ray->remove_exception(get_parent());
    ray->set_collision_mask(clip_mask);
    set_rotation(rotation);
    return result.normalized();
}

void AimPointer::aim_line(engine::Vector2 d) {
    set_rotation(std::atan2(d.y, d.x));
    // Growth is one physics step per call, so it depends on aim running once per tick; 150 pixels
    // then take 0.75 s.
    if (current_length < length) current_length += get_physics_process_delta_time() * GROW_SPEED;
    if (auto* ray = get_node_as<engine::RayCast2D>("RayCast2D")) {
        ray->set_cast_to({length, 0});
        ray->force_raycast_update();
        // A hit replaces the grown length outright, so the line can jump ahead to an obstacle as
        // well as shrink back to it.
        if (ray->is_colliding()) current_length = ray->get_global_position().distance_to(ray->get_collision_point());
    }
    const int n = int(current_length / NBR_OF_POINTS_LINE);
    for (int i = 0; i < n; ++i) points.push_back({{std::round(NBR_OF_POINTS_LINE * i), 0}, dot_color(i)});
    if (auto* tip = get_node_as<engine::Node2D>("ArrowTip")) tip->set_position({current_length, 0});
}

void AimPointer::aim_arc(engine::Vector2 d) {
    set_rotation(0);
    auto* marker = get_node_as<engine::Node2D>("Marker");
    if (!marker) return;
    marker->set_position(d * length);
    if (auto* ray = get_node_as<engine::RayCast2D>("RayCast2D")) {
        ray->set_cast_to(d * length);
        ray->force_raycast_update();
        if (ray->is_colliding()) marker->set_global_position(ray->get_collision_point());
    }
    const engine::Vector2 origin = get_global_position();
    // A vertical target would make dx zero and the speed formula degenerate, so the marker is
    // moved one pixel sideways.
    if (marker->get_global_position().x == origin.x)
        marker->set_position(marker->get_position() + engine::Vector2(1, 0));
    const engine::Vector2 to = marker->get_global_position() - origin;
    const double k = to.normalized().x;
    // The launch angle is 45 degrees for a target straight right, 135 for straight left. It stays
    // steeper than the target's own direction, which keeps the divisor below negative like
    // GRAVITY, so the root is real.
    const double alpha = (90.0 - 45.0 * k) * M_PI / 180.0;
    const double dx = to.x, dy = -to.y;
    const double c = std::cos(alpha);
    // For dx 100 and dy 0, -98000 / -100 gives 980 and a speed of about 31.3; flight is about 4.5,
    // and dot 10 sits near (50, -25), the top of the arc.
    const double speed = std::sqrt((0.5 * GRAVITY * dx * dx / (c * c)) / (dy - std::tan(alpha) * dx));
    const double vx = c * speed, vy = std::sin(alpha) * speed;
    const double flight = dx / vx;
    for (int i = 0; i < int(NBR_OF_POINTS_ARC); ++i) {
        const double t = flight * i / NBR_OF_POINTS_ARC;
        points.push_back({{std::round(t * vx), std::round(-(t * vy + 0.5 * GRAVITY * t * t))}, dot_color(i)});
    }
}

void AimPointer::_draw() {
    for (const Dot& dot : points) draw_circle(dot.position, 1, dot.color);
}

}  // namespace game
