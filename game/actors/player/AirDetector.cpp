/*
 * Answers two separate questions from the current overlaps: bodies decide is_in_air(), areas
 * decide get_platform().
 */
#include "game/actors/player/AirDetector.hpp"

#include "game/actors/objects/PLATFORM.hpp"

namespace game {

VREGISTER(AirDetector)

void AirDetector::bind(engine::ClassBuilder<AirDetector>& b) {
    b.method("is_in_air", &AirDetector::is_in_air);
    b.method("get_platform", &AirDetector::get_platform);
}

bool AirDetector::is_in_air() const { return !get_overlapping_bodies().empty(); }

engine::Node* AirDetector::get_platform() const {
    // The area itself is returned, not the PLATFORM above it, so a caller needing the platform
    // must take its parent.
    for (engine::Node* area : get_overlapping_areas())
        if (dynamic_cast<PLATFORM*>(area->get_parent())) return area;
    return nullptr;
}

}  // namespace game
