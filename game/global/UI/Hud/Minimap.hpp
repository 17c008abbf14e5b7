#pragma once
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/rect2.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A debug map of the loaded rooms (node Minimap of the HUD, hidden at start; the cheat panel
// shows it). After each room change the world asks for a drawing: rooms just unloaded red,
// rooms still loaded yellow-green, rooms just loaded green, and the player as a black dot.
class Minimap : public engine::Node2D {
    VCLASS(Minimap, engine::Node2D)
public:
    // Map pixels per world pixel.
    static constexpr double SCALE = 0.016;

    Minimap();
    static void bind(engine::ClassBuilder<Minimap>& b);
    void _ready() override;
    void _draw() override;
    // Only while visible: redraws one frame later.
    void draw_map();

    std::vector<engine::Rect2> current_rooms;

private:
    engine::Task<void> redraw_later();
};

}  // namespace game
