#pragma once
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/color.hpp"

namespace game {

// A level-editor drawing: a circle of `radius` and coloured polygons. It hides itself in the
// running game; the quick-select ring shows its own again as the ring's outline.
class Draw : public engine::Node2D {
    VCLASS(Draw, engine::Node2D)
public:
    static constexpr int ARC_POINTS = 64;

    Draw();
    static void bind(engine::ClassBuilder<Draw>& b);
    void _ready() override;
    void _draw() override;
    void draw_polygons(const engine::Array& list);
    // The fill and outline colours of polygon i.
    static engine::Color fill_color(int i);
    static engine::Color outline_color(int i);

    engine::Color color{1, 1, 1, 1};
    double radius = 100;
    double width = 1;
    std::vector<std::vector<engine::Vector2>> polygons;
};

}  // namespace game
