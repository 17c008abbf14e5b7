#include "game/actors/utils/PLAYER_CAMERA.hpp"

#include "engine/core/log.hpp"
#include "engine/canvas/node2d.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(PLAYER_CAMERA)

void PLAYER_CAMERA::bind(engine::ClassBuilder<PLAYER_CAMERA>& b) {
    b.signal(CAM_FINISHED);
    b.property("follow_target", &PLAYER_CAMERA::get_follow_target, &PLAYER_CAMERA::set_follow_target);
    b.field("_is_following", &PLAYER_CAMERA::_is_following);
    b.field("_follow_offset", &PLAYER_CAMERA::_follow_offset);
    b.field("camera_rect", &PLAYER_CAMERA::camera_rect);
    b.method("set_limits", &PLAYER_CAMERA::set_limits_bound);
    b.method("get_limits", &PLAYER_CAMERA::get_limits);
    b.method("is_in_limits", &PLAYER_CAMERA::is_in_limits_bound);
    b.method("reset_to_target", &PLAYER_CAMERA::reset_to_target);
}

PLAYER_CAMERA::PLAYER_CAMERA() { set_name("Camera"); }

void PLAYER_CAMERA::_ready() {
    add_to_group(world_names::GROUP_CAMERAS);
    set_zoom({1, 1});
    reset_to_target();
}

void PLAYER_CAMERA::_process(double delta) {
    follow();
    Super::_process(delta);
}

void PLAYER_CAMERA::follow() {
    if (!_is_following) return;
    auto* target = dynamic_cast<engine::canvas::Node2D*>(follow_target.get());
    if (target) set_position(target->get_position() + _follow_offset);
}

void PLAYER_CAMERA::set_limits(const engine::Array& newlimits) {
    if (newlimits.size() != 4) {
        engine::log::error("PLAYER_CAMERA: set_limits needs [left, top, right, bottom], got " +
                           engine::Variant(newlimits).to_string());
        return;
    }
    const double l = newlimits[0].to_float(), t = newlimits[1].to_float(), r = newlimits[2].to_float(),
                 bo = newlimits[3].to_float();
    set_limit_left(int(l));
    set_limit_top(int(t));
    set_limit_right(int(r));
    set_limit_bottom(int(bo));
    camera_rect = engine::Rect2(l, t, r - l, bo - t);
}

engine::Array PLAYER_CAMERA::get_limits() const {
    return engine::Array{double(get_limit_left()), double(get_limit_top()), double(get_limit_right()),
                         double(get_limit_bottom())};
}

void PLAYER_CAMERA::reset_to_target() { start(reset_sequence()); }

engine::Task<void> PLAYER_CAMERA::reset_sequence() {
    co_await engine::wait_frames(2);
    follow();
    reset_smoothing();
}

}  // namespace game
