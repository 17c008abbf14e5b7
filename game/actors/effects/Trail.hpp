#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace engine {
class Line2D;
}

namespace game {

// A line drawn behind a moving owner (the protagonist's jump trail, the guide marker's
// flight). Idle, drawing while active, fading once stopped, idle again.
//
// activate(true), when the effect is in the tree and its line is empty, starts a trail at the
// effect's global position and turns per-frame processing on; activate(true) while the line
// still fades goes back to drawing from the old start. Each frame the line is held at the start
// in the world; while active a point at the effect's offset from the start is appended, and
// the oldest points go while more than two remain and the oldest lies more than trail_length px
// from the newest (so the trail is trimmed by that distance only); while stopped the oldest
// point goes, one per frame, and processing ends when none is left. MAX_POINTS bounds the line
// while its owner stays near the start. Emits no effect_finished.
class Trail : public EFFECT {
    VCLASS(Trail, EFFECT)
public:
    static constexpr int MAX_POINTS = 240;
    static void bind(engine::ClassBuilder<Trail>& b);

    engine::Color trail_color{1, 1, 1, 1};
    int trail_length = 30;
    int trail_width = 10;
    bool is_active = false;
    engine::Vector2 start_pos;

    void _enter_tree() override;
    void self_ready() override;
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
    // Once the line exists: stores the colour and gives the line a two-stop gradient, the colour
    // at the newest end (1) and the same colour with alpha 0 at the oldest (0).
    void set_trail_color(engine::Color color);
    void _process(double delta) override;

    engine::Line2D* get_line() const;

private:
    engine::Handle<engine::Line2D> line_;
};

}  // namespace game
