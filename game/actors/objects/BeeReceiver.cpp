/*
 * Looks through the overlapping areas each physics tick for planted bees and derives the power
 * flag, the beam and the swarm sound from the result. Nothing is kept between ticks except
 * is_active, which doubles as the memory of the previous tick.
 */
#include "game/actors/objects/BeeReceiver.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/render/particles2d.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

VREGISTER(BeeReceiver)

void BeeReceiver::bind(engine::ClassBuilder<BeeReceiver>& b) { b.field("is_active", &BeeReceiver::is_active); }

void BeeReceiver::_ready() {
    if (auto* marker = get_node_as<engine::CanvasItem>("Marker")) marker->hide();
    set_physics_process(true);
}

void BeeReceiver::_physics_process(double) {
    auto* beam = get_node_as<engine::Particles2D>("BeeParticles");
    auto* swarm = get_node_as<engine::AudioStreamPlayer>("Beeswarm");
    bool found = false;
    for (engine::Node* area : get_overlapping_areas()) {
        auto* bee = dynamic_cast<GRABBABLE*>(area);
        if (!bee || bee->type != GRABBABLE::BEE || !bee->get("is_planted").to_bool()) continue;
        found = true;
        if (beam) {
            // Half-way along, turned from the bee to the receiver and as long as half the way:
            // the box then spans the receiver to the bee.
            const engine::Vector2 target = bee->get_global_position() + engine::Vector2(BEAM_X, BEAM_Y);
            // With the receiver at (0, 0) and the target at (100, 0), half is (50, 0): the beam
            // sits at x 50, and an extent of 50 to either side covers 0 to 100.
            const engine::Vector2 half = (target - get_global_position()) / 2;
            beam->set_position(half);
            beam->set_rotation((get_global_position() - target).angle());
            beam->emission_box_extents.x = half.length();
            // is_active still holds the last tick's value here, because it is written after the
            // loop; emission is thus started only when power has just come on.
            if (!is_active) beam->set_emitting(true);
        }
        if (swarm && !swarm->is_playing()) swarm->play();
    }
    is_active = found;
    if (!found) {
        if (swarm) swarm->stop();
        if (beam) beam->set_emitting(false);
    }
}

}  // namespace game
