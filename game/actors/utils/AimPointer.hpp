#pragma once
#include <string>
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/color.hpp"

namespace game {

// The aiming guide of a throwable: a dotted line (or throwing arc) from the object toward the
// aimed direction, clipped at the first obstacle, with an optional aim assist that bends the
// direction toward a character in reach. Placed in world coordinates.
class AimPointer : public engine::Node2D {
    VCLASS(AimPointer, engine::Node2D)
public:
    struct Dot {
        engine::Vector2 position;
        engine::Color color;
    };
    static constexpr double NBR_OF_POINTS_LINE = 5.0;
    static constexpr double NBR_OF_POINTS_ARC = 20.0;
    static constexpr double GRAVITY = -9.8;
    static constexpr double GROW_SPEED = 200.0;

    static void bind(engine::ClassBuilder<AimPointer>& b);
    void _enter_tree() override;
    void _draw() override;

    void activate(bool on);
    // Redraws the guide for `d` and returns the direction to throw along.
    engine::Vector2 aim(engine::Vector2 d);
    // The three assist rays, centre first, then -36 and +36 degrees; the first hit body's
    // origin decides. `v` unchanged (normalised) when none hits.
    engine::Vector2 aim_assist(engine::Vector2 v);
    static engine::Color dot_color(int i);

    std::string style = "line";
    double length = 150.0;
    int aim_assist_layer = 128;
    double aim_assist_rotation = 0.6283185307179586;  // pi / 5
    double current_length = 0;
    std::vector<Dot> points;

private:
    void aim_line(engine::Vector2 d);
    void aim_arc(engine::Vector2 d);
    engine::Node2D* parent2d() const;
};

}  // namespace game
