/*
 * Moves a sprite vertically to the height of a given control and keeps a sibling eyeball in step
 * with it. A call to set_target colours the marker and plays its grow animation at once, then
 * starts a task that waits a frame and tweens the position. A serial number shared by both voids a
 * task that a newer call has overtaken. Two story events recolour and grow the marker without
 * moving it, and visibility changes are handed on to the eyeball.
 */
#include "game/global/UI/DFSMarker.hpp"

#include "engine/canvas/signal_names.hpp"
#include "engine/gui/control.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/tween.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/DFS_Eyeball.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

namespace {
constexpr const char* ANIM = "AnimationPlayer";
constexpr const char* OWN_TWEEN = "Tween";
}  // namespace

const engine::Color DFSMarker::COLOR_RED = engine::Color::html("#ff295d");

VREGISTER(DFSMarker)

void DFSMarker::bind(engine::ClassBuilder<DFSMarker>& b) {
    b.method("set_target", &DFSMarker::set_target);
    b.method("_activate_event", &DFSMarker::_activate_event);
    b.method("_on_DFS_visibility_changed", &DFSMarker::_on_DFS_visibility_changed);
}

void DFSMarker::_ready() {
    if (engine::Node* parent = get_parent()) eyeball_ = parent->get_node_as<DFS_Eyeball>(ui::EYEBALL);
    connect(engine::canvas::signals::VISIBILITY_CHANGED, this, &DFSMarker::_on_DFS_visibility_changed);
    if (Effects* fx = Effects::try_get()) fx->connect(Effects::EVENT_TRIGGERED, this, &DFSMarker::_activate_event);
    // The signal reports later changes only, so the eyeball gets its starting state from this
    // direct call.
    _on_DFS_visibility_changed();
}

DFS_Eyeball* DFSMarker::get_eyeball() const { return eyeball_.get(); }

void DFSMarker::grow() {
    if (auto* anim = get_node_as<engine::AnimationPlayer>(ANIM)) anim->play(ui::ANIM_GROW);
}

void DFSMarker::set_target(engine::Control* control) {
    if (!control) return;
    set_modulate(control->get_name() == "Yes" ? COLOR_RED : engine::Color(1, 1, 1, 1));
    grow();
    if (auto* tween = get_node_as<engine::Tween>(OWN_TWEEN)) tween->stop_all();
    // Two calls in one frame get serials 1 and 2; when the first task resumes it finds 1 against 2
    // and ends, so only the second moves the marker.
    start(move_to(engine::Handle<engine::Control>(control), ++serial_));
}

engine::Task<void> DFSMarker::move_to(engine::Handle<engine::Control> target, uint64_t serial) {
    co_await engine::wait_frames(1);
    engine::Control* control = target.get();
    // A newer target or a freed control: this move is void.
    if (!control || serial != serial_) co_return;
    // Read after the wait, so a move cut short by stop_all goes on from where the marker stands.
    const engine::Vector2 here = get_position();
    const engine::Vector2 goal(here.x, control->get_global_position().y);
    if (auto* tween = get_node_as<engine::Tween>(OWN_TWEEN)) {
        tween->interpolate_property(this, "position", here, goal, MOVE_TIME, engine::Trans::BOUNCE, engine::Ease::OUT);
        tween->start();
    } else {
        set_position(goal);
    }
    if (DFS_Eyeball* eye = eyeball_.get()) {
        // Y grows downwards: from 100 to 60 the eyeball is pushed up, and an unchanged height
        // gives no push.
        if (goal.y < here.y) eye->add_impulse({0, -1});
        else if (goal.y > here.y) eye->add_impulse({0, 1});
    }
}

void DFSMarker::_activate_event(const std::string& name, const engine::Variant&) {
    if (name == "set_new_input") {
        set_modulate(COLOR_RED);
        grow();
    } else if (name == "new_input_set") {
        set_modulate(engine::Color(1, 1, 1, 1));
        grow();
    }
}

void DFSMarker::_on_DFS_visibility_changed() {
    // The eyeball keeps the marker company: it is seen, and awake, exactly while the marker is.
    if (DFS_Eyeball* eye = eyeball_.get()) {
        eye->set_visible(is_visible());
        eye->set_awake(is_visible());
    }
}

}  // namespace game
