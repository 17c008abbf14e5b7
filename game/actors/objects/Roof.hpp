#pragma once
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/variant.hpp"

namespace game {

// The roof of a house (in group "environment"). Its polygon outlines the interior: opened, the
// roof fades out and everything outside the interior goes black; closed, the roof is back.
class Roof : public engine::Node2D {
    VCLASS(Roof, engine::Node2D)
public:
    static constexpr double BORDER_SIZE = 400;
    static constexpr double BORDER_CLOSED = 0.1;
    static constexpr double TRANSITION_TIME = 0.5;
    static constexpr const char* POLYGON = "Polygon2D";

    static void bind(engine::ClassBuilder<Roof>& b);
    // The polygon becomes the inverted mask (border 2, opaque, z 20); in the world its points
    // are kept in world coordinates.
    void _ready() override;
    // A door passes its house's roof: another roof closes at once, this one opens (inside) or
    // closes (outside), animated. Without a roof (room change, start): open at once when she
    // is inside and stands in the interior, else closed at once.
    void set_environment(bool is_outside, const engine::Variant& weather = {}, engine::Node* roof = nullptr);
    void open(bool fast = false);
    // Ends at border 0.1 whether fast or animated, so the two closed states are the same.
    void close(bool fast = false);

    bool is_open = false;
    std::vector<engine::Vector2> world_polygon;

private:
    void transition(bool to_open, bool fast);
};

}  // namespace game
