/*
 * Spreads drop pods over a polygon in time with the music. drop_items starts a coroutine that
 * waits for a beat before each pod and then calls drop_pod, which picks a random point and adds
 * the pod to the world's foreground. The softpause flag is shared by all running sequences and
 * ends each of them at its next beat.
 */
#include "game/actors/objects/DropArea.hpp"

#include <numbers>

#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/geometry/geometry.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/global/Music.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

using engine::Vector2;

VREGISTER(DropArea)

void DropArea::bind(engine::ClassBuilder<DropArea>& b) {
    b.field("drops", &DropArea::drops);
    b.field("softpause", &DropArea::softpause);
    b.method("drop_items", &DropArea::drop_items_bound, {int64_t(1)});
    b.method("set_softpause", &DropArea::set_softpause);
}

DropArea::DropArea() {
    drops.set("nothing", int64_t(0));
    drops.set("Ingredients", int64_t(0));
    drops.set("StonesSoul", int64_t(3));
    drops.set("TitansEye", int64_t(1));
    drops.set("WitheredRose", int64_t(1));
    drops.set("InfiniteBranch", int64_t(0));
}

void DropArea::_ready() {
    add_to_group("softpause");
    // The polygon serves as a region for the hit test and is not meant to be drawn.
    set_visible(false);
}

void DropArea::drop_items(int nbr_of_items) { start(drop_sequence(nbr_of_items)); }

engine::Task<void> DropArea::drop_sequence(int nbr_of_items) {
    Music* music = Music::try_get();
    if (!music) co_return;
    for (int i = 0; i < nbr_of_items; ++i) {
        co_await engine::wait_signal(music, Music::SIGNAL_MUSIC_BEAT);
        // Checked after the wait, since either can change between beats. With 5 pods asked for and
        // a pause after 2, the other 3 are dropped from the plan; a pause that begins and ends
        // between two beats goes unnoticed.
        if (!is_inside_tree() || softpause) co_return;
        // The result is ignored: a pod whose tries all missed still uses up its beat.
        drop_pod();
    }
}

bool DropArea::drop_pod() {
    auto& rng = engine::rng::get(RNG_PURPOSE);
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        const double angle = rng.randf_range(0, 2 * std::numbers::pi);
        const double distance = rng.randf_range(0, RADIUS);
        // The point is relative to the area's origin, as the polygon's corners are. Drawing the
        // distance evenly puts more points near the origin than near the rim.
        const Vector2 point = Vector2(distance, 0).rotated(angle);
        if (!engine::geometry::is_point_in_polygon(point, get_polygon())) continue;
        auto* foreground = WorldManager::try_get() ? WorldManager::try_get()->get_foreground() : nullptr;
        auto scene = engine::PackedScene::load(POD_SCENE);
        std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
        auto* pod = dynamic_cast<engine::Node2D*>(node.get());
        if (!foreground || !pod) {
            engine::log::error("DropArea " + get_name() + ": no world foreground or no pod scene " + POD_SCENE);
            return false;
        }
        // Given before add_child, so the pod already has its weights when it enters the tree.
        pod->call("set_drop_probability", drops);
        foreground->add_child(std::move(node));
        // The foreground owns the node by now, and pod still points to it. The global position is
        // set last because it depends on the parent.
        pod->set_global_position(get_global_position() + point);
        return true;
    }
    return false;
}

}  // namespace game
