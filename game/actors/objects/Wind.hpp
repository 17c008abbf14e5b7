#pragma once
#include <vector>

#include "engine/physics/area_2d.hpp"

namespace game {

// An area that blows kinematic bodies along its direction (right turned by its rotation).
// Rays run along the wind at lateral offsets 10 px apart, shifted by 0..10 px tick by tick so
// the gaps are swept; each body a ray meets is slid by push_strength at the end of the frame,
// once per ray. The strength changes at each StrengthTimer timeout: five random values from
// 100 to 300, then a gust of 400. The physics tick follows `is_active`, which is true at ready
// and switched by activate_wind. The automatic walkthrough removes every wind.
//
// Children: `Collision` (a box, placed so the wind runs from the origin over its full length),
// `Shader` (its material has "speed"), `Particles`, `StrengthTimer`.
class Wind : public engine::Area2D {
    VCLASS(Wind, engine::Area2D)
public:
    static constexpr const char* RNG_PURPOSE = "wind";
    static constexpr double GUST = 400;
    static constexpr int GUST_AFTER = 5;
    static constexpr int RAY_SWEEP = 10;

    static void bind(engine::ClassBuilder<Wind>& b);
    void _ready() override;
    void _physics_process(double delta) override;
    void activate_wind(bool on);
    void _on_StrengthTimer_timeout();

    double push_strength = 200;
    int counter = 0;
    bool is_active = true;
    engine::Vector2 wind_direction{1, 0};
    engine::Vector2 emitter_direction{0, -1};
    double wind_size = 0;
    double emit_size = 0;
    std::vector<int> rays;
    int ray_offset = 0;
};

}  // namespace game
