/*
 * Raises a hanging platform in steps and keeps its target height in the save. raise() only lowers
 * the target and starts the timer; each timeout then moves the platform, chains and walls by one
 * pixel until the platform reaches the target. Here height is the target, while platform_y() is
 * where the platform is now.
 */
#include "game/actors/objects/AntlerBridge.hpp"

#include "engine/core/os.hpp"
#include "engine/input/input_event.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/render/line2d.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/objects/ObjectUtils.hpp"

namespace game {

using engine::Vector2;

VREGISTER(AntlerBridge)

void AntlerBridge::bind(engine::ClassBuilder<AntlerBridge>& b) {
    b.field("height", &AntlerBridge::height);
    b.method("raise", &AntlerBridge::raise);
    b.method("set_height", &AntlerBridge::set_height);
    b.method("_on_RaiseTimer_timeout", &AntlerBridge::_on_RaiseTimer_timeout);
}

void AntlerBridge::_ready() {
    set_process_unhandled_input(engine::os::is_debug_build());
    if (!object_utils::foreground()) return;
    const engine::Dictionary objects = object_utils::save_section("objects");
    height = int(objects.get(SAVE_KEY, INITIAL_HEIGHT).to_int());
    // set_height shifts by its argument and does not place the platform at it. This works once,
    // from the scene's y 0: a stored 440 moves it to 440, and a second call would move it to 880.
    set_height(height);
}

void AntlerBridge::_unhandled_input(const engine::InputEvent& event) {
    // A developer's shortcut: J raises the bridge one step.
    const auto* key = event.as<engine::InputEventKey>();
    if (key && key->pressed && !key->echo && key->keycode == engine::Key::J) raise();
}

double AntlerBridge::platform_y() const {
    auto* platform = get_node_as<engine::Node2D>("Platform");
    return platform ? platform->get_position().y : 0.0;
}

void AntlerBridge::set_height(double d) {
    if (auto* platform = get_node_as<engine::Node2D>("Platform"))
        platform->set_position(platform->get_position() + Vector2(0, d));
    const char* chains[] = {"Chain0", "Chain1"};
    for (int i = 0; i < 2; ++i) {
        auto* chain = get_node_as<engine::Line2D>(chains[i]);
        if (!chain || chain->get_points().empty()) continue;
        // The second chain is mirrored, so its point takes the opposite sign to move the same way
        // on screen.
        chain->set_point_position(0, chain->get_points()[0] + Vector2(0, i == 0 ? d : -d));
    }
    for (const char* name : {"Coll0", "Coll1"}) {
        auto* coll = get_node_as<engine::CollisionPolygon2D>(std::string("Walls/") + name);
        if (!coll) continue;
        std::vector<Vector2> points = coll->get_polygon();
        // Only the first two points move, so each wall polygon stretches or shrinks while its
        // other points stay. The loop also copes with polygons of fewer than two points.
        for (size_t i = 0; i < 2 && i < points.size(); ++i) points[i].y += d;
        coll->set_polygon(points);
    }
}

void AntlerBridge::raise() {
    if (height == 0) return;
    height -= HEIGHT_DELTA;
    // From 90 a step gives 55, which is not above MIN_HEIGHT, so the target jumps to 0.
    if (height <= MIN_HEIGHT) height = 0;
    // The target is stored before the platform has moved, so a bridge loaded in mid-rise starts at
    // its new height.
    object_utils::save_section("objects").set(SAVE_KEY, int64_t(height));
    if (auto* timer = get_node_as<engine::Timer>("RaiseTimer")) timer->start();
}

void AntlerBridge::_on_RaiseTimer_timeout() {
    // Smaller y is higher. A step of 35 takes 35 timeouts, and a raise() during the movement just
    // lowers the target further.
    if (platform_y() > height) {
        set_height(-1);
        return;
    }
    if (auto* timer = get_node_as<engine::Timer>("RaiseTimer")) timer->stop();
    // The shake and the sound mark the completed lift only; steps that end lower stop silently.
    if (height == 0) {
        object_utils::shake(1, 2);
        object_utils::play_sound(*this, "Sound");
    }
}

}  // namespace game
