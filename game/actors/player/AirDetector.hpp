#pragma once
#include "engine/physics/area_2d.hpp"

namespace game {

// Tells gaps and moving platforms apart under whoever carries it. What counts as air is the
// detector's mask in the scene: the gap bodies (layer 2) and the platforms' carrier areas.
class AirDetector : public engine::Area2D {
    VCLASS(AirDetector, engine::Area2D)
public:
    static void bind(engine::ClassBuilder<AirDetector>& b);
    // True while a physics body overlaps the detector.
    bool is_in_air() const;
    // The first overlapping area whose parent is a PLATFORM, or null.
    engine::Node* get_platform() const;
};

}  // namespace game
