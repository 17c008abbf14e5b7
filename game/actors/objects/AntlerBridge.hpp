#pragma once
#include "engine/canvas/node2d.hpp"

namespace engine {
class InputEvent;
}

namespace game {

// A platform on two chains that a water machine raises step by step: from 440 px below its
// raised place, 35 px a delivery, the last step from 90 straight to 0, so eleven deliveries
// lift it completely. The height is kept in SAVEDATA["objects"]["AntlerBridge"] (written with
// the next save). It rises 1 px per RaiseTimer timeout.
//
// Children: `Platform` (at its raised place, y 0, in the scene), `Walls/Coll0`, `Walls/Coll1`
// (the polygons of the static body `Walls`), `Chain0`,
// `Chain1` (drawn from the far end, y scale -1, so its first point moves the other way),
// `RaiseTimer` (to _on_RaiseTimer_timeout), `Sound`.
class AntlerBridge : public engine::Node2D {
    VCLASS(AntlerBridge, engine::Node2D)
public:
    static constexpr int INITIAL_HEIGHT = 440;
    static constexpr int MIN_HEIGHT = 55;
    static constexpr int HEIGHT_DELTA = 35;
    static constexpr const char* SAVE_KEY = "AntlerBridge";

    static void bind(engine::ClassBuilder<AntlerBridge>& b);
    void _ready() override;
    void _unhandled_input(const engine::InputEvent& event) override;
    void raise();
    // Shifts the platform, the chains' first points and the polygons' points 0 and 1 by d px.
    void set_height(double d);
    void _on_RaiseTimer_timeout();
    double platform_y() const;

    int height = INITIAL_HEIGHT;
};

}  // namespace game
