#include "game/global/UI/Hud/Vignette.hpp"

#include "engine/scene/tween.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/UI/Hud/HudNames.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(Vignette)

void Vignette::bind(engine::ClassBuilder<Vignette>& b) {
    b.field("softpause", &Vignette::softpause);
    b.method("set_vignette", &Vignette::set_vignette, {1.0});
    b.method("set_softpause", &Vignette::set_softpause);
}

Vignette::Vignette() { set_name("Vignette"); }

void Vignette::_ready() {
    add_to_group(hud_names::GROUP_SOFTPAUSE);
    set_process(true);
}

void Vignette::_process(double) {
    WorldManager* wm = WorldManager::try_get();
    if (!cam.get()) {
        cam = wm ? wm->get_camera() : nullptr;
        if (!cam.get()) return;
    }
    if (!follow_target.get()) {
        follow_target = wm ? static_cast<engine::Node*>(wm->get_player()) : nullptr;
        return;
    }
    auto* camera = dynamic_cast<PLAYER_CAMERA*>(cam.get());
    if (!camera) return;
    const engine::Vector2 point = camera->get_global_position();
    if (softpause || camera->is_in_limits(point)) set_position(camera->get_global_transform_with_canvas().origin);
}

void Vignette::set_vignette(double new_opacity) {
    auto* tween = get_node_as<engine::Tween>("Tween");
    if (!tween) {
        set_modulate(engine::Color(1, 1, 1, new_opacity));
        return;
    }
    tween->stop_all();
    tween->follow_current(this, "modulate", engine::Color(1, 1, 1, new_opacity), FADE_SECONDS);
    tween->start();
}

}  // namespace game
