/*
 * Grows and shrinks the points of a Line2D child to draw a trail. The child is looked up on
 * entering the tree, so the methods that use it check for its absence. After activate has turned
 * processing on, is_active alone decides whether _process adds points or removes them, and
 * processing switches itself off when a stopped line is empty.
 */
#include "game/actors/effects/Trail.hpp"

#include <memory>

#include "engine/render/gradient.hpp"
#include "engine/render/line2d.hpp"

namespace game {

VREGISTER(Trail)

void Trail::bind(engine::ClassBuilder<Trail>& b) {
    b.field("trail_color", &Trail::trail_color);
    b.field("trail_length", &Trail::trail_length);
    b.field("trail_width", &Trail::trail_width);
    b.field("is_active", &Trail::is_active);
    b.field("start_pos", &Trail::start_pos);
    b.method("set_trail_color", &Trail::set_trail_color);
}

engine::Line2D* Trail::get_line() const { return line_.get(); }

void Trail::_enter_tree() {
    EFFECT::_enter_tree();
    line_ = first_child<engine::Line2D>();
}

void Trail::self_ready() {
    set_process(false);
    engine::Line2D* line = get_line();
    if (!line) {
        report_missing("line");
        return;
    }
    // The line is placed in the world, not under the moving owner.
    line->set_as_toplevel(true);
    line->set_width(trail_width);
    // Goes through the setter to build the gradient. The setter drops a colour that arrives before
    // the line is found, without storing it.
    set_trail_color(trail_color);
}

void Trail::activate(bool new_state, const engine::Variant&) {
    is_active = new_state;
    engine::Line2D* line = get_line();
    // A stop leaves processing on, because _process still has to eat the remaining points. A line
    // that still has points keeps its start_pos: the points are offsets from it, and a new start
    // would shift the whole drawn trail.
    if (!new_state || !is_inside_tree() || !line || line->get_point_count() > 0) return;
    start_pos = get_global_position();
    set_process(true);
}

void Trail::set_trail_color(engine::Color color) {
    engine::Line2D* line = get_line();
    if (!line) return;
    trail_color = color;
    engine::Color clear = color;
    clear.a = 0;
    line->set_gradient(
        std::make_shared<engine::Gradient>(std::vector<engine::Gradient::Point>{{0.0f, clear}, {1.0f, color}}));
}

void Trail::_process(double) {
    engine::Line2D* line = get_line();
    if (!line) {
        set_process(false);
        return;
    }
    line->set_position(start_pos);
    if (is_active) {
        line->add_point(get_global_position() - start_pos);
        // Measures the straight distance between the ends, not the length along the curve. With
        // trail_length 30 and points at x 0, 10, 20, 30 and 40, the span of 40 drops the first
        // point; the span of 30 then stays.
        while (line->get_point_count() > 2 && line->get_point_position(0).distance_to(
                                                  line->get_point_position(line->get_point_count() - 1)) > trail_length)
            line->remove_point(0);
        while (line->get_point_count() > MAX_POINTS) line->remove_point(0);
    } else {
        // A stopped trail of 12 points takes 12 frames to vanish, and the frame that removes the
        // last point also ends processing.
        if (line->get_point_count() > 0) line->remove_point(0);
        if (line->get_point_count() == 0) set_process(false);
    }
}

}  // namespace game
