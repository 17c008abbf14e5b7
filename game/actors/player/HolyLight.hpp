#pragma once
#include "engine/render/light2d.hpp"

namespace game {

// Her light. Its texture scale is radius / 150; it is in the group "lights" exactly while the
// radius is above 10, and shadow characters read the members' radius.
class HolyLight : public engine::Light2D {
    VCLASS(HolyLight, engine::Light2D)
public:
    static constexpr double BASE_RADIUS = 150.0;
    static constexpr double LIGHTS_MIN_RADIUS = 10.0;
    static void bind(engine::ClassBuilder<HolyLight>& b);
    void _enter_tree() override;
    void set_radius(double r = 0);
    double get_radius() const { return radius; }
    double radius = 150.0;
};

}  // namespace game
