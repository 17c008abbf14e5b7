/*
 * Runs one water-driven cycle per planted object: pipe, drop, wheel, then a "raise" call on the
 * target. The running flag and the disabled socket together keep cycles from overlapping.
 */
#include "game/actors/objects/BridgeMachine.hpp"

#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/ObjectUtils.hpp"

namespace game {

VREGISTER(BridgeMachine)

void BridgeMachine::bind(engine::ClassBuilder<BridgeMachine>& b) {
    b.field("target_path", &BridgeMachine::target_path);
    b.field("running", &BridgeMachine::running);
    b.method("_on_WaterSocket_socket_planted", &BridgeMachine::_on_WaterSocket_socket_planted);
}

void BridgeMachine::_ready() {
    if (!target_path.empty()) target = get_node_or_null(target_path);
}

void BridgeMachine::enable_socket(bool on) {
    if (engine::Node* socket = get_node_or_null("WaterSocket")) socket->call_if_exists("enable", on);
}

void BridgeMachine::_on_WaterSocket_socket_planted(engine::Node*, engine::Node*) {
    // A socket that reports again before it is switched off changes nothing.
    if (running) return;
    // Set before the task starts, so a second report is refused from this point on.
    running = true;
    start(run());
}

engine::Task<void> BridgeMachine::run() {
    enable_socket(false);
    co_await object_utils::play_and_wait(object_utils::anim(*this, "Pipe/Anim"), "flow");
    co_await object_utils::play_and_wait(object_utils::anim(*this, "Waterdrop/Anim"), "drop");
    if (auto* wheel = object_utils::anim(*this, "Wheel/Anim"); wheel && wheel->has_animation("spin"))
        wheel->play("spin");
    // The target is looked up only after the animations; one freed in the meantime is skipped, and
    // the cycle still ends normally.
    if (engine::Node* bridge = target.get()) bridge->call_if_exists("raise");
    // The socket opens before running is cleared, so a plant reported from within this call is
    // still ignored.
    enable_socket(true);
    running = false;
}

}  // namespace game
