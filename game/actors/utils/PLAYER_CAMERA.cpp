/*
 * Moves the game view. Each frame _process places the camera on its target and then updates the
 * shake offset, while limits, zoom, follow offset and pans inside the room run as interpolations
 * on one shared Tween child. Coroutines wait for their own interpolation and emit cam_finished;
 * their handles sit in animation_waits_ so that pan_to can cancel them when it stops the tween.
 * Pans across rooms and jumps to the target run as sequences outside that list. _is_following
 * decides who owns the position: while it is true, follow() overwrites it each frame.
 */
#include "game/actors/utils/PLAYER_CAMERA.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/input/input.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/scene/tween.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

using engine::Vector2;

VREGISTER(PLAYER_CAMERA)

void PLAYER_CAMERA::bind(engine::ClassBuilder<PLAYER_CAMERA>& b) {
    b.signal(CAM_FINISHED);
    b.property("follow_target", &PLAYER_CAMERA::get_follow_target, &PLAYER_CAMERA::set_follow_target);
    b.field("_is_following", &PLAYER_CAMERA::_is_following);
    // change_follow_offset tweens this field by its bound name, so the two strings have to match.
    b.field("_follow_offset", &PLAYER_CAMERA::_follow_offset);
    b.field("shakeduration", &PLAYER_CAMERA::shakeduration);
    b.field("shakestrength", &PLAYER_CAMERA::shakestrength);
    b.field("shake_direction", &PLAYER_CAMERA::shake_direction);
    b.field("shakestrength_modifier", &PLAYER_CAMERA::shakestrength_modifier);
    b.field("_permashake", &PLAYER_CAMERA::_permashake);
    b.field("vibration_modifier", &PLAYER_CAMERA::vibration_modifier);
    b.field("camera_rect", &PLAYER_CAMERA::camera_rect);
    // change_limits animates all four edges through this one property, again by name.
    b.property("limit_box", &PLAYER_CAMERA::get_limit_box, &PLAYER_CAMERA::set_limit_box);
    // The list at the end holds the default arguments for calls by name. These repeat the defaults
    // in the header, here and for pan_to, change_limits and change_zoom, and have to be changed
    // together with them.
    b.method("shake", &PLAYER_CAMERA::shake, {1.0, 1.0, Vector2(), Vector2()});
    b.method("permashake", &PLAYER_CAMERA::permashake);
    b.method("pan_to", &PLAYER_CAMERA::pan_to, {0.8});
    b.method("change_limits", &PLAYER_CAMERA::change_limits_bound, {1.2});
    b.method("set_limits", &PLAYER_CAMERA::set_limits_bound);
    b.method("get_limits", &PLAYER_CAMERA::get_limits);
    b.method("is_in_limits", &PLAYER_CAMERA::is_in_limits_bound);
    b.method("change_zoom", &PLAYER_CAMERA::change_zoom, {1.4});
    b.method("change_follow_offset", &PLAYER_CAMERA::change_follow_offset);
    b.method("reset_to_target", &PLAYER_CAMERA::reset_to_target);
    b.method("_on_config_changed", &PLAYER_CAMERA::_on_config_changed);
}

PLAYER_CAMERA::PLAYER_CAMERA() { set_name("Camera"); }

void PLAYER_CAMERA::_ready() {
    add_to_group(world_names::GROUP_CAMERAS);
    if (Config* config = Config::try_get()) {
        config->connect(names::CONFIG_CHANGED, this, &PLAYER_CAMERA::_on_config_changed);
    }
    // The signal reports only later changes, so the settings in force now are read once by hand.
    _on_config_changed();
    tween();
    // Drawn in world coordinates: it shows the limit rectangle, not the view.
    if (!limit_polygon()) {
        auto* poly = add_new<engine::Polygon2D>(LIMIT_POLYGON);
        poly->set_visible(false);
    }
    if (auto* poly = limit_polygon()) poly->set_as_toplevel(true);
    move_polygon(get_limit_left(), get_limit_top(), get_limit_right(), get_limit_bottom());
    set_zoom({1, 1});
    reset_to_target();
    // The shake's generator is seeded once for the whole run (a test seed wins).
    engine::rng::get(RNG_PURPOSE).randomize();
}

void PLAYER_CAMERA::_on_config_changed() {
    Config* config = Config::try_get();
    if (!config) return;
    shakestrength_modifier = config->get_setting("system", "screenshake", 0.5).to_float();
    vibration_modifier = config->get_setting("system", "joyvibration", 0.5).to_float();
}

void PLAYER_CAMERA::_process(double delta) {
    // Both steps come before the base class's own, which therefore finds this frame's position and
    // offset already set.
    follow();
    update_shake(delta);
    Super::_process(delta);
}

engine::Tween* PLAYER_CAMERA::tween() {
    // Reuses a Tween child that is already there and creates one otherwise, so that the animations
    // share a single tween that pan_to can stop as a whole.
    if (auto* t = dynamic_cast<engine::Tween*>(get_node_or_null(TWEEN))) return t;
    return add_new<engine::Tween>(TWEEN);
}

engine::Polygon2D* PLAYER_CAMERA::limit_polygon() const {
    return dynamic_cast<engine::Polygon2D*>(get_node_or_null(LIMIT_POLYGON));
}

// Null both without a target and for a target that is not a Node2D; follow() then leaves the
// camera where it is.
engine::Node2D* PLAYER_CAMERA::target_2d() const { return dynamic_cast<engine::Node2D*>(follow_target.get()); }

void PLAYER_CAMERA::follow() {
    if (!_is_following) return;
    // These are local positions on both sides, so the camera lands on its target only while their
    // parents share the same transform.
    if (auto* target = target_2d()) set_position(target->get_position() + _follow_offset);
}

// --- shaking

void PLAYER_CAMERA::update_shake(double delta) {
    auto& rng = engine::rng::get(RNG_PURPOSE);
    // Each axis is drawn separately: strength 4 with modifier 0.5 gives offsets between -2 and 2
    // on x and on y.
    auto random_offset = [&] {
        return Vector2(rng.randf_range(-1, 1), rng.randf_range(-1, 1)) * (shakestrength * shakestrength_modifier);
    };
    // A timed shake with 0.3 s left still has 0.3 s left when the permanent one ends.
    if (_permashake) {
        set_offset(random_offset());
        return;
    }
    // At rest the offset is left untouched; it is put back to zero once, in the frame where the
    // time runs out.
    if (shakeduration <= 0) return;
    shakeduration -= delta;
    if (shakeduration <= 0) {
        shakeduration = 0;
        set_offset({});
        return;
    }
    Vector2 offset = random_offset();
    // A directional shake pushes the view only forward along its direction.
    if (shake_direction != Vector2()) offset = shake_direction.normalized() * offset.length();
    set_offset(offset);
}

void PLAYER_CAMERA::shake(double dur, double strength, Vector2 caller_pos, Vector2 direction) {
    if (caller_pos != Vector2()) {
        // At 400 px, more than half of 600, a shake of 1 s and strength 4 becomes 0.5 s and
        // strength 2. Beyond 600 px the return also skips the rumble.
        const double distance = caller_pos.distance_to(get_global_position());
        if (distance > SHAKE_DISTANCE) return;
        if (distance > SHAKE_DISTANCE / 2) {
            dur /= 2;
            strength /= 2;
        }
    }
    // The strength left over from a finished shake must not count, so the larger one is taken only
    // while a shake runs. The duration needs no such case, as it is 0 at rest. A shake with 0.5 s
    // left at strength 3, met by one of 1 s at strength 2, goes on for 1 s at strength 3.
    shakestrength = (shakeduration > 0 || _permashake) ? std::max(shakestrength, strength) : strength;
    shakeduration = std::max(shakeduration, dur);
    // The direction is replaced, not merged: a call without one turns a running directional shake
    // into a free one.
    shake_direction = direction;

    // The motors take 0 to 1; a stronger shake rumbles at full power.
    const double whole = std::floor(strength);
    // The whole part of the strength drives the strong motor and the fraction the weak one.
    // Strength 2.5 with modifier 0.5 gives strong 2 * 0.25 * 0.5 = 0.25 and weak 0.5 * 0.5 = 0.25.
    // This uses the call's own strength, after any halving, not the maximum kept for the view.
    const double strong = std::clamp(whole * 0.25 * vibration_modifier, 0.0, 1.0);
    const double weak = std::clamp((strength - whole) * vibration_modifier, 0.0, 1.0);
    const int device = InputManager::try_get() ? InputManager::try_get()->current_device_index : 0;
    engine::Input::get().start_joy_vibration(device, weak, strong, dur / 2);
}

void PLAYER_CAMERA::permashake(double strength) {
    if (shakestrength_modifier == 0) return;
    if (strength == 0) {
        // update_shake clears the offset only when a timed shake runs out, so the end of a
        // permanent one has to clear it here.
        set_offset({});
        _permashake = false;
        return;
    }
    _permashake = true;
    shakestrength = strength;
}

// --- limits

void PLAYER_CAMERA::set_limits(const engine::Array& newlimits) {
    if (newlimits.size() != 4) {
        engine::log::error("PLAYER_CAMERA: set_limits needs [left, top, right, bottom], got " +
                           engine::Variant(newlimits).to_string());
        return;
    }
    const double l = newlimits[0].to_float(), t = newlimits[1].to_float(), r = newlimits[2].to_float(),
                 bo = newlimits[3].to_float();
    // Edges become a position and a size: [100, 0, 484, 216] gives position (100, 0) and size 384
    // by 216.
    set_limit_box(engine::Rect2(l, t, r - l, bo - t));
    // Kept apart from the limits in force, because change_limits updates this rectangle only when
    // its animation is done.
    camera_rect = engine::Rect2(l, t, r - l, bo - t);
    move_polygon(l, t, r, bo);
}

engine::Array PLAYER_CAMERA::get_limits() const {
    return engine::Array{double(get_limit_left()), double(get_limit_top()), double(get_limit_right()),
                         double(get_limit_bottom())};
}

engine::Rect2 PLAYER_CAMERA::get_limit_box() const {
    return engine::Rect2(get_limit_left(), get_limit_top(), get_limit_right() - get_limit_left(),
                         get_limit_bottom() - get_limit_top());
}

void PLAYER_CAMERA::set_limit_box(engine::Rect2 box) {
    // Eased values are rounded to whole pixels. The far edges are rounded from the full sum: left
    // 10.4 and width 20.4 give a right edge of 31, where rounding each part first would give 30.
    set_limit_left(int(std::lround(box.position.x)));
    set_limit_top(int(std::lround(box.position.y)));
    set_limit_right(int(std::lround(box.position.x + box.size.x)));
    set_limit_bottom(int(std::lround(box.position.y + box.size.y)));
}

void PLAYER_CAMERA::move_polygon(double l, double t, double r, double b) {
    if (auto* poly = limit_polygon()) poly->set_polygon({Vector2(l, t), Vector2(r, t), Vector2(r, b), Vector2(l, b)});
}

void PLAYER_CAMERA::change_limits(const engine::Array& newlimits, double duration) {
    if (newlimits.size() != 4) {
        engine::log::error("PLAYER_CAMERA: change_limits needs [left, top, right, bottom], got " +
                           engine::Variant(newlimits).to_string());
        return;
    }
    const double l = newlimits[0].to_float(), t = newlimits[1].to_float(), r = newlimits[2].to_float(),
                 bo = newlimits[3].to_float();
    // The polygon shows the final rectangle at once; only the limits themselves are eased.
    move_polygon(l, t, r, bo);
    const engine::Rect2 box(l, t, r - l, bo - t);
    engine::Tween* tw = tween();
    // The id ties the wait to this one interpolation, since a zoom or an offset change may be
    // running on the same tween.
    const uint64_t id = tw->interpolate_property(this, "limit_box", get_limit_box(), box, duration, engine::Trans::SINE,
                                                 engine::Ease::IN_OUT);
    tw->start();
    track(start(finish_after(id, box, true)));
}

// --- animations

engine::Task<void> PLAYER_CAMERA::finish_after(uint64_t interpolation, engine::Rect2 rect_after, bool set_rect) {
    co_await tween()->wait_for(interpolation);
    // A zoom passes false, so its empty rectangle never reaches camera_rect.
    if (set_rect) camera_rect = rect_after;
    emit_signal(CAM_FINISHED);
}

void PLAYER_CAMERA::track(engine::TaskHandle handle) {
    // Finished handles are dropped on each call, which keeps the list from growing with every
    // animation.
    std::erase_if(animation_waits_, [](const engine::TaskHandle& h) { return !h.is_running(); });
    animation_waits_.push_back(std::move(handle));
}

void PLAYER_CAMERA::cancel_animation_waits() {
    for (auto& handle : animation_waits_) handle.cancel();
    animation_waits_.clear();
}

void PLAYER_CAMERA::change_zoom(double newzoom, double duration) {
    engine::Tween* tw = tween();
    const uint64_t id = tw->interpolate_property(this, "zoom", get_zoom(), Vector2(newzoom, newzoom), duration,
                                                 engine::Trans::CUBIC, engine::Ease::IN_OUT);
    tw->start();
    track(start(finish_after(id, {}, false)));
}

void PLAYER_CAMERA::change_follow_offset(Vector2 offset) {
    engine::Tween* tw = tween();
    // follow() adds this field each frame, so easing it slides the camera. The stop_all() in
    // pan_to halts it partway as well.
    tw->interpolate_property(this, "_follow_offset", _follow_offset, offset, 2.0, engine::Trans::LINEAR,
                             engine::Ease::IN_OUT);
    tw->start();
}

// --- pans

void PLAYER_CAMERA::pan_to(Vector2 new_position, double duration) {
    // Stopped animations stay where they stand and report nothing.
    tween()->stop_all();
    // stop_all() ends the motion, but the coroutines waiting on it are separate and have to be
    // ended too.
    cancel_animation_waits();

    if (new_position == Vector2()) {
        auto* target = target_2d();
        if (!target) {
            engine::log::error("PLAYER_CAMERA: a return pan needs a follow target; the camera stays where it is");
            // Sent before pan_to returns, so only a listener connected before the call receives
            // it.
            emit_signal(CAM_FINISHED);
            return;
        }
        const Vector2 at = target->get_position();
        // A target inside the current rectangle is reached by an animation. One in a known room
        // that is not in the tree needs the covered transition, and in the remaining cases the
        // camera jumps.
        if (camera_rect.has_point(at)) {
            track(start(return_pan(duration)));
            return;
        }
        World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr;
        MAP* map = world ? world->get_map() : nullptr;
        const std::string room_name = map ? map->get_room_name_from_position(at) : std::string();
        // A room name can only come from a map, and the map from a world, so world is not null
        // once the name is non-empty.
        if (!room_name.empty() && !world->get_room_in_tree(room_name)) {
            // Her room is not loaded: reach it as a pan into another room, then follow her.
            start(cross_room_pan(at, true));
            return;
        }
        start(jump_to_target());
        return;
    }
    if (get_limit_box().has_point(new_position)) {
        // Otherwise follow() would overwrite the tweened position each frame.
        _is_following = false;
        track(start(animate_pan(new_position, duration)));
        return;
    }
    start(cross_room_pan(new_position, false));
}

engine::Task<void> PLAYER_CAMERA::animate_pan(Vector2 to, double duration) {
    engine::Tween* tw = tween();
    const uint64_t id = tw->interpolate_property(this, "position", get_position(), to, duration);
    tw->start();
    co_await tw->wait_for(id);
    emit_signal(CAM_FINISHED);
}

engine::Task<void> PLAYER_CAMERA::return_pan(double duration) {
    auto* target = target_2d();
    engine::Tween* tw = tween();
    // The destination includes the follow offset because follow() adds it too; without it the
    // camera would jump by that amount when following resumes. It is sampled once, so a target
    // that moves during the pan is caught up with only afterwards.
    const uint64_t id =
        tw->interpolate_property(this, "position", get_position(), target->get_position() + _follow_offset, duration);
    tw->start();
    co_await tw->wait_for(id);
    // Under a soft pause the camera stays parked until a later return pan.
    Effects* fx = Effects::try_get();
    _is_following = !(fx && fx->softpause_active);
    set_smoothing_enabled(true);
    emit_signal(CAM_FINISHED);
}

engine::Task<void> PLAYER_CAMERA::jump_to_target() {
    // Her room is loaded (or she stands outside every room, where the limits in force stay).
    auto* target = target_2d();
    World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr;
    if (target && world)
        if (ROOM* room = world->get_room_in_tree(target->get_position())) set_limits(room->limits);
    if (target) set_position(target->get_position());
    // The wait puts cam_finished after the call, so a caller that starts listening right after
    // pan_to() still receives it.
    co_await engine::wait_frames(1);
    _is_following = true;
    set_smoothing_enabled(true);
    emit_signal(CAM_FINISHED);
}

engine::Task<void> PLAYER_CAMERA::cross_room_pan(Vector2 point, bool follow_after) {
    // Switched off before the first wait, or follow() would pull the camera back to its target
    // during the transition. Smoothing goes off too, so that the view cuts to the new point and
    // does not glide there.
    _is_following = false;
    set_smoothing_enabled(false);
    Effects* fx = Effects::try_get();
    if (fx) {
        fx->transition_in();
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    }
    // Looked up after the wait, so the answer reflects the world as it stands once the transition
    // in is over.
    World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr;
    MAP* map = world ? world->get_map() : nullptr;
    const std::string room_name = map ? map->get_room_name_from_position(point) : std::string();
    ROOM* room = world && !room_name.empty() ? world->get_room_in_tree(room_name) : nullptr;
    if (!room && world) {
        const World::Load load = world->load_room(point);
        if (load == World::Load::COMING) {
            // Only the room asked for ends the wait: a neighbour preloaded meanwhile does not.
            while (!room) {
                engine::VariantList args = co_await engine::wait_signal(world, world_names::ROOM_ADDED);
                auto* added = args.empty() ? nullptr : dynamic_cast<ROOM*>(args[0].to_object());
                if (added && added->get_name() == room_name) room = added;
            }
        }
        // Covers the results other than COMING as well: a room that is in the tree by now is found
        // here, and null leads to the error branch.
        room = world->get_room_in_tree(room_name);
    }
    if (!room) {
        // No room lies there (logged by the world): uncover where the camera was.
        engine::log::error("PLAYER_CAMERA: no room at " + engine::Variant(point).to_string() +
                           " for a pan; the camera stays where it was");
    } else {
        co_await engine::wait_frames(1);
        room->set_visible(true);
        // The old limits would hold the view inside the room being left, so the new ones are set
        // along with the position.
        set_limits(room->limits);
        Helper::debug_output("limits set to " + engine::Variant(room->limits).to_string(), 3);
        set_position(point);
    }
    // Runs on the failure path too, or the screen would stay covered.
    if (fx) {
        fx->transition_out();
        co_await engine::wait_signal(fx, Effects::TRANSITION_OUT_FINISHED);
    }
    // Without follow_after the camera stays parked at the point, with following and smoothing off,
    // until a later return pan switches them on.
    if (follow_after) {
        _is_following = true;
        set_smoothing_enabled(true);
    }
    emit_signal(CAM_FINISHED);
}

void PLAYER_CAMERA::reset_to_target() { start(reset_sequence()); }

engine::Task<void> PLAYER_CAMERA::reset_sequence() {
    co_await engine::wait_frames(2);
    // Puts the camera on its target first, so that the snap goes to the current position and not
    // to an earlier one. While following is off the camera does not move, and the view snaps to
    // where it stands.
    follow();
    reset_smoothing();
}

}  // namespace game
