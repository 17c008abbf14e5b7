/*
 * Fits the poster's two child nodes to its dialog id and style when it becomes ready.
 */
#include "game/actors/objects/Poster.hpp"

#include "engine/physics/static_body_2d.hpp"
#include "game/actors/objects/DialogTrigger.hpp"

namespace game {

VREGISTER(Poster)

void Poster::bind(engine::ClassBuilder<Poster>& b) { b.field("dialogid", &Poster::dialogid); }

void Poster::self_ready() {
    if (auto* trigger = get_node_as<DialogTrigger>("DialogTrigger")) {
        if (dialogid.empty()) trigger->queue_free();
        else trigger->dialogid = dialogid;
    }
    // Layer 0 puts the body on no layer, so no collision mask matches it.
    if (auto* body = get_node_as<engine::StaticBody2D>("StaticBody2D")) body->set_collision_layer(style == "dark" ? 1u : 0u);
}

}  // namespace game
