#pragma once
#include "engine/render/polygon2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A hidden polygon in a boss arena where drop pods land, one per music beat. Member of
// "softpause": a soft pause stops the pods still to come.
class DropArea : public engine::Polygon2D {
    VCLASS(DropArea, engine::Polygon2D)
public:
    static constexpr const char* POD_SCENE = "actors/objects/DropPod";
    static constexpr double RADIUS = 300;
    static constexpr int TRIES = 10;
    static constexpr const char* RNG_PURPOSE = "drops";

    DropArea();
    static void bind(engine::ClassBuilder<DropArea>& b);
    void _ready() override;

    // One pod on each of the next `nbr_of_items` beats; given up for good once the area has
    // left the tree or is soft-paused. Several calls may run at once.
    void drop_items(int nbr_of_items = 1);
    void set_softpause(bool new_state) { softpause = new_state; }

    engine::Dictionary drops;
    bool softpause = false;

private:
    engine::Task<void> drop_sequence(int nbr_of_items);
    // Up to TRIES random points within RADIUS of the origin; the first inside the polygon gets
    // a pod. False when every try missed.
    bool drop_pod();
    void drop_items_bound(int64_t n) { drop_items(int(n)); }
};

}  // namespace game
