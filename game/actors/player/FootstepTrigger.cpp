/*
 * Passes the area's ground name and true to a PLAYER body that enters, then an empty name and
 * false when it leaves.
 */
#include "game/actors/player/FootstepTrigger.hpp"

#include "game/actors/player/PLAYER.hpp"

namespace game {

VREGISTER(FootstepTrigger)

void FootstepTrigger::bind(engine::ClassBuilder<FootstepTrigger>& b) { b.field("ground", &FootstepTrigger::ground); }

FootstepTrigger::FootstepTrigger() {
    connect("body_entered", this, &FootstepTrigger::on_body_entered);
    connect("body_exited", this, &FootstepTrigger::on_body_exited);
}

void FootstepTrigger::on_body_entered(engine::Node* body) {
    // PLAYER's own bind registers no set_ground, so has_method has to be asked before the call by
    // name.
    if (dynamic_cast<PLAYER*>(body) && body->has_method("set_ground")) body->call("set_ground", ground, true);
}

void FootstepTrigger::on_body_exited(engine::Node* body) {
    if (dynamic_cast<PLAYER*>(body) && body->has_method("set_ground")) body->call("set_ground", std::string(), false);
}

}  // namespace game
