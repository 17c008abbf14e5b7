/*
 * Plays a map marker's fade-in as a task that can be cancelled. Coming into view starts the
 * sequence; showing and hiding both cancel pending tasks first, so the latest request wins.
 */
#include "game/global/UI/Map/MapMarker.hpp"

#include "engine/scene/animation_player.hpp"

namespace game {

VREGISTER(MapMarker)

void MapMarker::bind(engine::ClassBuilder<MapMarker>& b) {
    b.field("time_offset", &MapMarker::time_offset);
    b.method("show_marker", &MapMarker::show_marker);
    b.method("hide_marker", &MapMarker::hide_marker);
}

void MapMarker::show_marker() {
    cancel_tasks();
    start(show_sequence());
}

engine::Task<void> MapMarker::show_sequence() {
    // The map runs while the tree is paused: the wait must not stop with it.
    if (time_offset) co_await engine::wait_seconds(TIME_OFFSET_SECONDS, engine::WAIT_IGNORE_PAUSE);
    // A marker without the player or without "show" is made opaque at once, so it still appears.
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (!anim || !anim->has_animation("show")) {
        engine::Color c = get_modulate();
        c.a = 1;
        set_modulate(c);
        co_return;
    }
    anim->play("show");
    if (anim->has_animation("idle")) anim->queue("idle");
}

void MapMarker::_visibility_changed() {
    if (is_inside_tree() && is_visible_in_tree()) show_marker();
}

void MapMarker::hide_marker() {
    // Without this, a wait still running would play "show" after the marker was hidden.
    cancel_tasks();
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer")) anim->stop();
    engine::Color c = get_modulate();
    c.a = 0;
    set_modulate(c);
}

}  // namespace game
