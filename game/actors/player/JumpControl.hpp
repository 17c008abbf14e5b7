#pragma once
#include "engine/canvas/node2d.hpp"

namespace game {

class AirDetector;

// Her charged jump: the charge, the landing marker, where the jump started and whether it
// failed (she came down over air). A child of the protagonist, who drives it.
class JumpControl : public engine::Node2D {
    VCLASS(JumpControl, engine::Node2D)
public:
    enum JumpStates { IDLE, PREPARE, JUMP, RETURN };
    static constexpr double JUMP_ENERGY_READY = 0.35;
    static constexpr double REGULAR_DISTANCE = 58;
    static constexpr double INCREASED_DISTANCE = 96;

    static void bind(engine::ClassBuilder<JumpControl>& b);
    // The fall marker stays where a jump failed: it leaves the parent's transform.
    void _ready() override;

    void set_direction(engine::Vector2 v, engine::Node* item = nullptr);
    void prepare(double amount = 0);
    void reset() { jump_energy = 0; }
    void cancel();
    bool can_jump() const { return jump_energy >= JUMP_ENERGY_READY && jumpstate == PREPARE; }
    bool is_jumping() const { return jumpstate == JUMP || jumpstate == RETURN; }
    bool is_in_air() const;
    void jump(engine::Vector2 direction);
    // True while she is over air; otherwise the jump is over (state IDLE) and false.
    bool jump_failed();
    void jump_return();
    engine::Vector2 get_return_position() const;
    bool marker_visible() const;
    int marker_frame() const;

    JumpStates jumpstate = IDLE;
    double jump_energy = 0;
    engine::Vector2 start_position;
    engine::Handle<engine::Node> start_platform;
    double jump_distance = REGULAR_DISTANCE;

private:
    AirDetector* detector() const;
    void play(const char* node, const char* anim);
    int64_t get_jumpstate() const { return jumpstate; }
    void set_jumpstate(int64_t s) { jumpstate = JumpStates(s); }
    bool marker_shown_ = false;
};

}  // namespace game
