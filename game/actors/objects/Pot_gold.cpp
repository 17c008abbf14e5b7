/*
 * Keeps the pot hidden and without collision until it comes on screen with all three colour
 * switches on, then lets it be carried and broken once. The switches are read only on coming on
 * screen, so a change made while the pot is in view takes effect at its next entry. idle and
 * get_grabbed turn the blocking body on and off, and smash ends that cycle: it locks the pot,
 * starts drop_sequence and records the quest. drop_sequence frees the node after the last piece.
 */
#include "game/actors/objects/Pot_gold.hpp"

#include <numbers>

#include "engine/core/rng.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/objects/Ingredients.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(Pot_gold)

void Pot_gold::bind(engine::ClassBuilder<Pot_gold>& b) {
    b.method("_on_VisibilityNotifier2D_screen_entered", &Pot_gold::_on_VisibilityNotifier2D_screen_entered);
    b.method("_on_VisibilityNotifier2D_screen_exited", &Pot_gold::_on_VisibilityNotifier2D_screen_exited);
    b.method("smash", &Pot_gold::smash);
    b.method("drop_ingredients", &Pot_gold::drop_ingredients);
}

void Pot_gold::self_ready() {
    if (save_section("quests").has(QUEST)) {
        queue_free();
        return;
    }
    is_heavy = true;
    can_get_packed = false;
    hide();
    set_shapes(false);
}

void Pot_gold::set_shapes(bool on) {
    set_blocking_deferred(on);
    // The shape is switched in a deferred call, by which time it may be gone; the handle then
    // yields null instead of a dangling pointer.
    engine::Handle<engine::CollisionShape2D> own(get_node_as<engine::CollisionShape2D>("Shape"));
    defer([own, on] {
        if (engine::CollisionShape2D* s = own.get()) s->set_disabled(!on);
    });
}

void Pot_gold::rainbow(bool on) {
    if (engine::Node* r = get_node_or_null("Sprite/Rainbow")) r->call_if_exists("activate", on);
}

void Pot_gold::_on_VisibilityNotifier2D_screen_entered() {
    if (smashed_) return;
    const engine::Dictionary quests = save_section("quests");
    const bool all_on = Helper::are_arrays_equal(quests.get("rainbowcolor", engine::Array()).to_array(),
                                                 engine::Array{1, 1, 1});
    // A held pot is left as it is: set_shapes(true) would turn back on the blocking that
    // get_grabbed switched off.
    if (all_on && state != GRAB && can_get_grabbed) {
        show();
        rainbow(true);
        set_shapes(true);
    } else if (!all_on) {
        hide();
        rainbow(false);
        set_shapes(false);
    }
}

void Pot_gold::_on_VisibilityNotifier2D_screen_exited() { rainbow(false); }

void Pot_gold::idle() {
    GRABBABLE::idle();
    set_blocking_deferred(true);
}

void Pot_gold::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    set_blocking_deferred(false);
}

void Pot_gold::get_dropped(engine::Vector2 new_direction) {
    // The base plays "drop", whose end breaks the pot.
    GRABBABLE::get_dropped(new_direction);
}

void Pot_gold::smash() {
    if (smashed_) return;
    // Set before anything else, so that a repeated call cannot drop a second load, and so that
    // coming on screen no longer changes the pot.
    smashed_ = true;
    set_physics_process(false);
    can_get_grabbed = false;
    _grabbed_by.reset();
    set_collision_layer(0);
    if (auto* body = get_node_as<engine::StaticBody2D>("Collision")) body->set_collision_layer(0);
    if (engine::Node* chunks = get_node_or_null("ChunkEmitter")) chunks->call_if_exists("activate", true, direction);
    if (engine::Node* crack = get_node_or_null("Crack")) crack->call_if_exists("activate", true);
    if (auto* anim = get_node_as<engine::AnimationPlayer>(ANIM); anim && anim->has_animation("smash"))
        anim->play("smash");
    if (auto* burst = get_node_as<engine::AnimationPlayer>("Sprite/Rainbow/AnimationPlayer"); burst && burst->has_animation("explode"))
        burst->play("explode");
    WorldManager* wm = WorldManager::try_get();
    if (PLAYER_CAMERA* cam = wm ? wm->get_player_camera() : nullptr) cam->shake(0.5, 2, get_global_position());
    if (Effects* fx = Effects::try_get()) fx->flash_color();
    if (Music* music = Music::try_get()) music->play_fanfare();
    drop_ingredients();
    // Recorded without waiting for the pieces: if the room is left halfway through the drop,
    // self_ready still finds the pot collected and removes it.
    save_section("quests")[QUEST] = true;
    if (Save* save = Save::try_get()) save->save();
}

// Has no guard of its own; smashed_ is what keeps smash from starting a second sequence.
void Pot_gold::drop_ingredients() {
    rainbow(false);
    start(drop_sequence());
}

engine::Task<void> Pot_gold::drop_sequence() {
    auto& rng = engine::rng::get(RNG_PURPOSE);
    rng.randomize();
    auto scene = engine::PackedScene::load(Ingredients::SCENE);
    for (int i = 0; i < AMOUNT && scene; ++i) {
        if (auto* timer = get_node_as<engine::Timer>("DropTimer")) {
            timer->start();
            co_await engine::wait_signal(timer, "timeout");
        }
        // Looked up after the wait, because the foreground can change while the coroutine sleeps.
        WorldManager* wm = WorldManager::try_get();
        engine::Node* layer = wm && wm->get_foreground() ? wm->get_foreground() : get_parent();
        std::unique_ptr<engine::Node> node = scene->instance();
        auto* piece = dynamic_cast<Ingredients*>(node.get());
        if (!layer || !piece) break;
        // A pot without a direction throws downwards. The turn is up to 45 degrees either way, so
        // for (0, 1) the x part stays between about -0.71 and 0.71.
        const engine::Vector2 d = (direction.length_squared() > 0 ? direction.normalized() : engine::Vector2(0, 1))
                                      .rotated(rng.randf_range(-std::numbers::pi / 4, std::numbers::pi / 4));
        piece->direction = d;
        const engine::Vector2 at = get_global_position() + d * rng.randf_range(10, 40);
        layer->add_child(std::move(node));
        // Set after add_child because a global position depends on the parent's transform; the
        // direction is given earlier, so it is there when the piece enters the tree.
        piece->set_global_position(at);
    }
    // Its "smash" only breaks the look: the pot goes once the last piece is out.
    queue_free();
}

}  // namespace game
