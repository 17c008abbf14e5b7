#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// The copper bird: heavy, never packed. Carried by the protagonist it slows her walk (a boost
// of -0.2) and lengthens and speeds her jumps (1.9), flapping ("fly") once per jump; she keeps
// it through one jump. A hatching egg calls hatch().
class CopperBird : public GRABBABLE {
    VCLASS(CopperBird, GRABBABLE)
public:
    static constexpr double SPEED_MOD_WALK = -0.2;
    static constexpr double SPEED_MOD_JUMP = 1.9;
    static void bind(engine::ClassBuilder<CopperBird>& b);

    void self_ready() override;
    void self_physics_process(double delta) override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    // Its icon is one cell of its sheet: (24, 108, 20, 20).
    std::shared_ptr<engine::Texture> get_atlas_from_sprite() const override;
    // "rest", then the hatching ("smash"), then "idle".
    void hatch();

    bool is_active = false;
};

}  // namespace game
