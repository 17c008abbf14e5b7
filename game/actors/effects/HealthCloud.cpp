/*
 * Runs the pick-up flight as one coroutine: activate fixes the offset, then flight waits for the
 * animation, moves the particles and reports the end.
 */
#include "game/actors/effects/HealthCloud.hpp"

#include "engine/render/particles2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/tween.hpp"

namespace game {

VREGISTER(HealthCloud)

void HealthCloud::activate(bool new_state, const engine::Variant& arg) {
    if (!new_state || !is_inside_tree()) return;
    engine::Vector2 target = arg.is_nil() ? engine::Vector2(20, 40) : arg.to_vector2();
    // With the default target and the effect at (300, 200) on screen, the offset is (-280, -160).
    engine::Vector2 offset = target - get_global_transform_with_canvas().origin;
    start(flight(offset));
}

engine::Task<void> HealthCloud::flight(engine::Vector2 offset) {
    // Waiting only if the animation really started keeps the flight from hanging on a signal that
    // would not come.
    if (play_animation(ANIM_ACTIVATE))
        co_await engine::wait_signal(get_anim(), engine::scene::signals::ANIMATION_FINISHED);
    auto* flies = get_node_as<engine::Particles2D>(BLOODERFLIES);
    if (flies) {
        auto* tween = first_child<engine::Tween>();
        if (!tween) tween = add_new<engine::Tween>("FlightTween");
        // Read after the animation, so any movement it gave the particles is kept as the starting
        // point.
        engine::Vector2 from = flies->get_position();
        uint64_t id = tween->interpolate_property(flies, "position", from, from + offset, FLIGHT_TIME,
                                                  engine::Trans::CIRC, engine::Ease::IN_OUT);
        tween->start();
        co_await tween->wait_for(id);
        // The tween may be gone with the scene's nodes; the particles are looked up again.
        if ((flies = get_node_as<engine::Particles2D>(BLOODERFLIES))) flies->set_emitting(false);
    } else {
        report_missing(std::string("particle system ") + BLOODERFLIES);
    }
    emit_signal(EFFECT_FINISHED);
}

}  // namespace game
