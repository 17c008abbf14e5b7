#pragma once
#include "engine/canvas/node2d.hpp"

namespace game {

// An animated marker of the map screen: it fades in ("show", then "idle"), after half a
// second when time_offset is set, and can be made invisible at once.
class MapMarker : public engine::Node2D {
    VCLASS(MapMarker, engine::Node2D)
public:
    static constexpr double TIME_OFFSET_SECONDS = 0.5;
    static void bind(engine::ClassBuilder<MapMarker>& b);

    // Waits 0.5 s with time_offset, then plays "show" and queues "idle".
    void show_marker();
    // Stops the animation and makes the marker fully transparent.
    void hide_marker();

    bool time_offset = false;

protected:
    // The map only shows and hides its markers: a marker that comes into view fades in.
    void _visibility_changed() override;

private:
    engine::Task<void> show_sequence();
};

}  // namespace game
