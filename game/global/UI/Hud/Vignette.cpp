/*
 * Keeps a darkening overlay at the camera's point on screen and fades its opacity on request.
 * _process finds camera and player through the world manager when it lacks them, then moves the
 * node each frame that the soft pause or the camera's limits allow. _draw supplies a drawn
 * replacement around the node's origin when there is no texture, so both forms follow the same
 * position.
 */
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
    // Looked up again whenever the handle is empty, so a camera that appears later is picked up.
    if (!cam.get()) {
        cam = wm ? wm->get_camera() : nullptr;
        if (!cam.get()) return;
    }
    // The player only has to exist; the position comes from the camera. The frame that looks the
    // player up ends here, so following starts with the next one.
    if (!follow_target.get()) {
        follow_target = wm ? static_cast<engine::Node*>(wm->get_player()) : nullptr;
        return;
    }
    auto* camera = dynamic_cast<PLAYER_CAMERA*>(cam.get());
    if (!camera) return;
    const engine::Vector2 point = camera->get_global_position();
    if (softpause || camera->is_in_limits(point)) set_position(camera->get_global_transform_with_canvas().origin);
}

void Vignette::_draw() {
    if (get_texture()) {
        Super::_draw();
        return;
    }
    constexpr double W = 384, H = 216, REACH = 400;
    // Three bands of darkness, the outermost darkest: widths and opacities from the edge in.
    const double widths[] = {4, 10, 18};
    const float alphas[] = {0.28f, 0.18f, 0.12f};
    // Bands from the screen's edge inward: each frame of width `band` at its alpha.
    double edge = 0;
    // The first frame runs from 192 by 108 in to 188 by 104, the next starts where it ends. The
    // bands take 4 + 10 + 18 = 32 px on each side and leave 320 by 152 px clear.
    for (int i = 0; i < 3; ++i) {
        const double band = widths[i];
        const double out_w = W / 2 - edge, out_h = H / 2 - edge;
        const engine::Color c(0, 0, 0.04f, alphas[i]);
        const double in_w = out_w - band, in_h = out_h - band;
        draw_rect(engine::Rect2(-out_w, -out_h, out_w * 2, band), c);
        draw_rect(engine::Rect2(-out_w, in_h, out_w * 2, band), c);
        // The side strips span only the height between the top and bottom ones; overlapping
        // corners would be darkened twice.
        draw_rect(engine::Rect2(-out_w, -in_h, band, in_h * 2), c);
        draw_rect(engine::Rect2(in_w, -in_h, band, in_h * 2), c);
        edge += band;
    }
    // Beyond the screen rectangle, in case the point strays from the middle.
    const engine::Color outside(0, 0, 0.04f, 0.58f);
    // Same split as above: top and bottom take the full width, the sides only the screen's height.
    // Reaching 400 px from the point, the cover lasts until the point is 208 px off the middle
    // sideways, more than the 192 px to the screen's edge.
    draw_rect(engine::Rect2(-REACH, -REACH, REACH * 2, REACH - H / 2), outside);
    draw_rect(engine::Rect2(-REACH, H / 2, REACH * 2, REACH - H / 2), outside);
    draw_rect(engine::Rect2(-REACH, -H / 2, REACH - W / 2, H), outside);
    draw_rect(engine::Rect2(W / 2, -H / 2, REACH - W / 2, H), outside);
}

void Vignette::set_vignette(double new_opacity) {
    auto* tween = get_node_as<engine::Tween>("Tween");
    if (!tween) {
        // Without a tween node the opacity changes at once.
        set_modulate(engine::Color(1, 1, 1, new_opacity));
        return;
    }
    // Ends a fade still under way, so that two don't write the same property.
    tween->stop_all();
    tween->follow_current(this, "modulate", engine::Color(1, 1, 1, new_opacity), FADE_SECONDS);
    tween->start();
}

}  // namespace game
