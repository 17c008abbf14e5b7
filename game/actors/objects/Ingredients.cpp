/*
 * Carries a piece from its drop to its pickup: _ready() picks the frame and starts "drop", the
 * physics tick drifts and bounces the piece, and the body handler counts it. direction steers both
 * the motion and the ray that looks ahead, and a zero direction means the piece lies still. The
 * burst and the HUD both take their colour from burst_color(), so they match the frame shown.
 */
#include "game/actors/objects/Ingredients.hpp"

#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Save.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(Ingredients)

void Ingredients::bind(engine::ClassBuilder<Ingredients>& b) {
    b.field("direction", &Ingredients::direction);
    b.method("_on_Ingredients_body_entered", &Ingredients::_on_Ingredients_body_entered);
}

engine::Color Ingredients::burst_color(int frame) {
    switch (frame) {
        case 0:
        case 8: return engine::Color::html("93c2ec");
        case 1:
        case 4: return engine::Color::html("6e2fb7");
        case 7:
        case 9: return engine::Color::html("ecbb93");
        default: return engine::Color::html("b51f4c");
    }
}

void Ingredients::_ready() {
    Super::_ready();
    const int frame = int(engine::rng::get(RNG_PURPOSE).randi_range(0, FRAMES - 1));
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(frame);
    if (engine::Node* burst = get_node_or_null("Burst")) burst->set("color", burst_color(frame));
    // The tick aims the ray again only after a bounce, so this first aim needs direction to be set
    // already.
    if (auto* ray = get_node_as<engine::RayCast2D>(RAY))
        ray->set_cast_to(ray_target());
    else
        engine::log::error(get_filename() + ": no " + RAY + "; the ingredient slides through walls");
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("drop"))
        anim->play("drop");
    set_physics_process(true);
}

void Ingredients::_physics_process(double delta) {
    auto* ray = get_node_as<engine::RayCast2D>(RAY);
    if (direction.length_squared() == 0) {
        // The slide is over: a piece left lying asks the physics nothing more.
        if (ray && ray->is_enabled()) ray->set_enabled(false);
        return;
    }
    // The ray looks 4 px ahead along the direction; its result is that of the last physics step.
    if (ray && ray->is_colliding()) {
        const engine::Vector2 normal = ray->get_collision_normal();
        // The direction is mirrored at the wall: (1, 0) against the normal (-1, 0) becomes (-1,
        // 0). A zero normal gives nothing to mirror at, so the piece turns straight back.
        direction = normal.length_squared() > 0 ? direction.bounce(normal) : -direction;
        ray->set_cast_to(ray_target());
        // Refreshes the hit for the new aim at once; otherwise the next tick could still read the
        // old one and turn the piece back towards the wall.
        ray->force_raycast_update();
    }
    // direction is not normalised here, so its length scales the speed: length 1 moves 50 px per
    // second, length 0.5 moves 25. The ray stays 4 px long either way.
    set_position(get_position() + direction * DROP_SPEED * delta);
}

engine::Vector2 Ingredients::ray_target() const { return direction.normalized() * RAY_LENGTH; }

void Ingredients::_on_Ingredients_body_entered(engine::Node* body) {
    if (collected || !dynamic_cast<PLAYER*>(body)) return;
    // Set before "collect" plays, so a second entry during the animation adds nothing.
    collected = true;
    set_collision_mask(0);
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("collect"))
        anim->play("collect");
    else
        queue_free();
    // A missing total reads as 0, so the first piece stores 1. Without a Save nothing is counted,
    // but the pickup still goes on.
    if (Save* save = Save::try_get())
        save->SAVEDATA["ingredients"] = save->SAVEDATA.get("ingredients", int64_t(0)).to_int() + 1;
    int frame = 0;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) frame = sprite->get_frame();
    if (UIInterface* ui = UIInterface::try_get())
        if (engine::Node* hud = ui->Hud())
            hud->call_if_exists("set_ingredients", get_global_transform_with_canvas().origin, burst_color(frame));
}

}  // namespace game
