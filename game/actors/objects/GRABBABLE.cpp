/*
 * Carries an object through its states: at rest, held, sliding after a drop, or in use while
 * aimed, thrown or burst. The tick runs when a state needs it, and the base tick switches itself
 * off in a state other than DROP. The carrier is held by a handle that can become null, and it is
 * called back by method name. Leaving the hand reads the carrier's position, so the handle must be
 * cleared after that step and not before.
 */
#include "game/actors/objects/GRABBABLE.hpp"

#include <algorithm>
#include <cctype>

#include "engine/input/input_event.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/effects/Outline.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/actors/utils/AimPointer.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(GRABBABLE)

void GRABBABLE::bind(engine::ClassBuilder<GRABBABLE>& b) {
    b.property("type", &GRABBABLE::get_type, &GRABBABLE::set_type);
    b.property("state", &GRABBABLE::get_state, &GRABBABLE::set_state);
    b.field("can_get_grabbed", &GRABBABLE::can_get_grabbed);
    b.field("can_get_packed", &GRABBABLE::can_get_packed);
    b.field("is_heavy", &GRABBABLE::is_heavy);
    b.field("grabbable_uses", &GRABBABLE::grabbable_uses);
    b.field("direction", &GRABBABLE::direction);
    b.field("RAY_SIZE", &GRABBABLE::RAY_SIZE);
    b.property_ro("_grabbed_by", &GRABBABLE::get_grabbed_by);
    b.method("idle", &GRABBABLE::idle_bound);
    b.method("get_grabbed", &GRABBABLE::get_grabbed_bound, {engine::Variant()});
    b.method("get_dropped", &GRABBABLE::get_dropped_bound, {engine::Vector2()});
    b.method("set_direction", &GRABBABLE::set_direction_bound);
    b.method("highlight", &GRABBABLE::highlight);
    b.method("_highlight_exited", &GRABBABLE::_highlight_exited);
    b.method("get_save_parameters", &GRABBABLE::get_save_parameters_bound);
    b.method("set_save_parameters", &GRABBABLE::set_save_parameters_bound);
    b.method("get_description", &GRABBABLE::get_description_bound);
    b.method("get_atlas_from_sprite", &GRABBABLE::get_atlas_bound);
}

GRABBABLE::GRABBABLE() {
    set_name("GRABBABLE");
    // Clearing the layer first leaves the grabbables bit as the one layer the object is on.
    set_collision_layer(0);
    set_collision_layer_bit(world_names::BIT_GRABBABLES, true);
    set_collision_mask(0);
    connect("area_exited", this, &GRABBABLE::_highlight_exited);
}

void GRABBABLE::_enter_tree() {
    Super::_enter_tree();
    add_to_group(world_names::GROUP_GRABBABLES);
}

namespace {
// Counts objects as they become ready, to tell which of two copies came later.
uint64_t next_ready_order = 1;
}  // namespace

void GRABBABLE::_ready() {
    Super::_ready();
    // Numbers start at 1 and rise with each object that becomes ready; gives_way_to compares them.
    ready_order_ = next_ready_order++;
    set_physics_process(false);
    // idle() comes before self_ready() so that what a subclass sets in its hook is not overwritten
    // by the resting defaults.
    idle();
    self_ready();
    // Tested after self_ready(), since that is where subclasses set is_heavy.
    if (is_heavy)
        if (auto* outline = dynamic_cast<Outline*>(get_node_or_null(OUTLINE)))
            outline->COLOR = engine::Color(float(HEAVY_COLOR[0]), float(HEAVY_COLOR[1]), float(HEAVY_COLOR[2]), 1);
}

void GRABBABLE::_physics_process(double delta) { self_physics_process(delta); }

engine::AnimationPlayer* GRABBABLE::anim() const { return known_child<engine::AnimationPlayer>(ANIM, anim_seen_); }
engine::Sprite* GRABBABLE::sprite() const { return known_child<engine::Sprite>(SPRITE, sprite_seen_); }
engine::RayCast2D* GRABBABLE::drop_ray() const { return known_child<engine::RayCast2D>(DROP_RAY, drop_ray_seen_); }

// The result tells whether `name` was played; a missing `queued` animation is skipped and still
// gives true.
bool GRABBABLE::play_animation(const char* name, const char* queued) {
    engine::AnimationPlayer* a = anim();
    if (!a || !a->has_animation(name)) return false;
    a->play(name);
    if (queued && a->has_animation(queued)) a->queue(queued);
    return true;
}

bool GRABBABLE::is_dropping() const {
    engine::AnimationPlayer* a = anim();
    return a && a->get_current_animation() == "drop";
}

void GRABBABLE::point_ray(engine::Vector2 d) {
    // Normalising keeps the reach at RAY_SIZE however fast the object slides. A zero direction
    // gives a ray of no length.
    if (engine::RayCast2D* ray = drop_ray()) ray->set_cast_to(d.normalized() * RAY_SIZE);
}

void GRABBABLE::self_physics_process(double delta) {
    if (state == DROP) drop_slide(delta);
    else set_physics_process(false);
}

// The ray is cast afresh where the object stands now: a result kept from an earlier slide or
// from before the object rejoined the world must not bounce it.
bool GRABBABLE::ray_touches() {
    engine::RayCast2D* ray = drop_ray();
    if (!ray) return false;
    ray->force_raycast_update();
    return ray->is_colliding();
}

// Reading the normal from `ray` needs no null check of its own, because ray_touches() is false
// without a ray. The bounce drops the throw's extra speed: direction (3, 0) moves at 120 px/s, and
// after a wall with normal (-1, 0) it is (-1, 0), at 40 px/s.
void GRABBABLE::drop_slide(double delta) {
    engine::RayCast2D* ray = drop_ray();
    if (ray_touches()) {
        direction = direction.normalized().bounce(ray->get_collision_normal());
        point_ray(direction);
    }
    set_position(get_position() + direction * DROP_SPEED * delta);
}

// The ray is cast from the new position, so a bounce shows in the next tick's movement. With
// `normalise` false the speed survives: (3, 0) comes back as (-3, 0), still 120 px/s.
void GRABBABLE::drop_slide_move_first(double delta, bool normalise) {
    set_position(get_position() + direction * DROP_SPEED * delta);
    engine::RayCast2D* ray = drop_ray();
    if (ray_touches()) {
        direction = (normalise ? direction.normalized() : direction).bounce(ray->get_collision_normal());
        point_ray(direction);
    }
}

void GRABBABLE::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (event.is_action_released("interact"))
        if (engine::Node* c = carrier()) c->call_if_exists("drop");
}

void GRABBABLE::set_direction(engine::Vector2 new_direction) { direction = new_direction.normalized(); }

// The tick is left as it is. After a slide the next self_physics_process finds a state other than
// DROP, takes its resting step and goes off; heavy_slide relies on that last tick to set its
// blocking shapes.
void GRABBABLE::idle() {
    state = IDLE;
    can_get_grabbed = true;
    play_animation("rest", "idle");
    if (engine::RayCast2D* ray = drop_ray()) ray->set_enabled(false);
}

void GRABBABLE::get_grabbed(engine::Node* grabber) {
    state = GRAB;
    can_get_grabbed = false;
    play_animation("grab", "idle");
    // A call without a grabber must not wipe the known carrier, hence the test.
    if (grabber) _grabbed_by = grabber;
}

// can_get_grabbed is not touched, so an object dropped from a hand stays out of reach until idle()
// ends the slide. A zero direction is allowed: the object then stays in place while "drop" plays.
void GRABBABLE::get_dropped(engine::Vector2 new_drop_direction) {
    state = DROP;
    direction = new_drop_direction;
    _grabbed_by.reset();
    if (engine::RayCast2D* ray = drop_ray()) ray->set_enabled(true);
    point_ray(direction);
    set_physics_process(true);
    play_animation("drop");
}

void GRABBABLE::highlight() {
    // Held objects, and those still sliding from a hand, have the flag off and so get no outline.
    if (!can_get_grabbed) return;
    if (engine::Sprite* s = sprite()) s->set_use_parent_material(true);
    if (engine::Node* outline = get_node_or_null(OUTLINE)) outline->call_if_exists("activate", true);
}

void GRABBABLE::_highlight_exited(engine::Node*) {
    if (engine::Sprite* s = sprite()) s->set_use_parent_material(false);
}

void GRABBABLE::leave_carrier_for(engine::Node* new_parent) {
    auto* holder = dynamic_cast<engine::Node2D*>(carrier());
    if (!holder || !get_parent()) return;
    // Outside the world (a test room, a cinematic) the object goes beside its carrier rather
    // than staying in a hand that no longer holds it.
    if (!new_parent) new_parent = holder->get_parent();
    if (!new_parent) return;
    // Worked out before the move and applied after it, since a global position has to be set under
    // the new parent. The offset is the bare direction: a carrier at (100, 50) facing (1, 0)
    // releases the object at (101, 50).
    const engine::Vector2 at = holder->get_global_position() + direction;
    reparent(new_parent, false);
    set_global_position(at);
}

void GRABBABLE::effect(const char* name, bool on, const engine::Variant& arg) const {
    engine::Node* e = get_node_or_null(name);
    if (!e) return;
    // The aim pointer's activate takes the flag alone.
    if (arg.is_nil()) e->call_if_exists("activate", on);
    else e->call_if_exists("activate", on, arg);
}

// The state links press and release: a release counts while the state is USE, so pressing
// "ui_cancel" in between puts it back to GRAB and the later release throws nothing.
bool GRABBABLE::aim_and_throw(const engine::InputEvent& event) {
    if (event.is_action_pressed("interact")) {
        state = USE;
        if (engine::Node* c = carrier()) c->call_if_exists("aim");
        effect("AimPointer", true);
    } else if (event.is_action_released("interact") && carrier() && state == USE) {
        carrier()->call_if_exists("throw");
        return true;
    } else if (event.is_action_pressed("ui_cancel") && state == USE) {
        state = GRAB;
        effect("AimPointer", false);
    }
    return false;
}

void GRABBABLE::aim_guided(engine::Vector2 new_direction, bool follow_guide) {
    // Named with its class so that the base version runs; a subclass whose set_direction calls
    // this method would otherwise call itself without end.
    GRABBABLE::set_direction(new_direction);
    // Straight up or down has x = 0 and shows the sprite unflipped.
    if (engine::Sprite* s = sprite()) s->set_flip_h(direction.x < 0);
    if (state != USE) return;
    if (auto* guide = get_node_as<AimPointer>("AimPointer")) {
        // The guide is asked even when its answer is not followed, because this call is also what
        // draws it toward the new direction.
        const engine::Vector2 aimed = guide->aim(new_direction);
        if (follow_guide) direction = aimed.normalized();
    }
}

// The object is marked as used up before the carrier is looked at, so a null result still leaves
// it in USE with no uses. The carrier handle is kept, because leave_carrier_for needs it;
// take_flight clears it afterwards.
engine::Node* GRABBABLE::leave_hand_for_flight() {
    state = USE;
    grabbable_uses = 0;
    engine::Node* thrower = carrier();
    if (!thrower) return nullptr;
    WorldManager* wm = WorldManager::try_get();
    leave_carrier_for(wm ? wm->get_foreground() : nullptr);
    return thrower;
}

void GRABBABLE::take_flight(bool speed_lines) {
    play_animation("fly");
    // The state is still USE here, and the base tick would switch itself off at once, so a flying
    // kind needs its own self_physics_process.
    set_physics_process(true);
    effect("AimPointer", false);
    if (speed_lines) effect("SpeedLines", true, direction);
    can_get_grabbed = true;
    _grabbed_by.reset();
}

void GRABBABLE::shake(double duration, double strength, engine::Vector2 toward) const {
    if (WorldManager* wm = WorldManager::try_get())
        if (PLAYER_CAMERA* cam = wm->get_player_camera()) cam->shake(duration, strength, get_global_position(), toward);
}

// No save, no quest dictionary and an absent key all come back as nil, which rainbow_is then
// counts as no match.
engine::Variant GRABBABLE::quest(const char* key) {
    Save* save = Save::try_get();
    if (!save) return {};
    const engine::Variant quests = save->SAVEDATA.get("quests", engine::Dictionary());
    if (quests.type() != engine::Variant::Type::DICTIONARY) return {};
    return quests.to_dictionary().get(key, engine::Variant());
}

bool GRABBABLE::rainbow_is(int r, int g, int b) {
    const engine::Variant v = quest("rainbowcolor");
    if (v.type() != engine::Variant::Type::ARRAY) return false;
    const engine::Array color = v.to_array();
    return color.size() == 3 && color[0].to_int() == r && color[1].to_int() == g && color[2].to_int() == b;
}

bool GRABBABLE::lies_in_world() const {
    WorldManager* wm = WorldManager::try_get();
    // The parent is tested for null first, so that an object without a parent does not match a
    // world without a foreground.
    return wm && get_parent() && get_parent() == wm->get_foreground();
}

namespace {
engine::Task<void> free_after_a_frame(engine::Node& node) {
    co_await engine::wait_frames(1);
    node.queue_free();
}
}  // namespace

// With ready numbers 5 and 9, both in the world, 9 gives way to 5 and 5 stays. A copy outside the
// world wins whatever its number. One already queued for deletion is ignored, or the last
// remaining copy could yield to something about to vanish.
bool GRABBABLE::gives_way_to(const GRABBABLE& other) const {
    if (&other == this || other.is_queued_for_deletion()) return false;
    return !other.lies_in_world() || other.ready_order_ < ready_order_;
}

void GRABBABLE::set_blocking(bool on) {
    auto* body = get_node_as<engine::StaticBody2D>("Collision");
    if (!body) return;
    for (const auto& child : body->get_children())
        if (auto* shape = dynamic_cast<engine::CollisionShape2D*>(child.get())) shape->set_disabled(!on);
}

void GRABBABLE::set_blocking_deferred(bool on) {
    // A handle and not `this`, because the object may be freed before the deferred call runs; it
    // then does nothing.
    engine::Handle<GRABBABLE> self(this);
    defer([self, on] {
        if (GRABBABLE* g = self.get()) g->set_blocking(on);
    });
}

// Unlike the base slide it keeps the direction's length, both as speed and in the ray after a
// bounce: with direction (2, 0) and RAY_SIZE 2 the ray starts 2 px long and is 4 px long after the
// first bounce.
void GRABBABLE::heavy_slide(double delta) {
    engine::RayCast2D* ray = drop_ray();
    if (state == DROP) {
        if (ray_touches()) {
            const engine::Vector2 n = ray->get_collision_normal();
            // A zero normal has no axis to reflect about and would leave the direction unchanged,
            // driving the object further into the obstacle, so it turns back instead.
            direction = n.length_squared() == 0 ? -direction : direction.bounce(n);
            ray->set_cast_to(direction * RAY_SIZE);
        }
        set_position(get_position() + direction * DROP_SPEED * delta);
        return;
    }
    set_physics_process(false);
    // The switched-off ray still names what it touched at its last update.
    auto* last = ray && ray->is_colliding() ? dynamic_cast<engine::StaticBody2D*>(ray->get_collider()) : nullptr;
    // With no ray, no contact or something other than a static body, `last` is null and the object
    // blocks.
    set_blocking(!(last && last->get_collision_layer_bit(PASSABLE_BIT)));
}

void GRABBABLE::hud_hint(const char* hint) {
    UIInterface* ui = UIInterface::try_get();
    if (auto* hud = ui ? dynamic_cast<HUD*>(ui->Hud()) : nullptr) hud->backpack_hint(hint);
}

engine::Node* GRABBABLE::player_carrier() const { return dynamic_cast<PLAYER*>(carrier()); }

void GRABBABLE::free_next_frame() { start(free_after_a_frame(*this)); }

engine::Task<void> GRABBABLE::after_drop() {
    // is_dropping() is true only when the animation player exists, so anim() is not null in the
    // wait.
    if (is_dropping()) co_await engine::wait_signal(anim(), "animation_finished");
}

// The flags are changed after the wait because the end of "drop" calls idle(), which makes the
// object grabbable again and would undo an earlier change.
engine::Task<void> GRABBABLE::smash_after_drop() {
    co_await after_drop();
    set_physics_process(false);
    can_get_grabbed = false;
    _grabbed_by.reset();
    set_collision_layer(0);
    play_animation("smash");
    shake(0.5, 2);
}

void GRABBABLE::burst_from_hand() {
    state = USE;
    grabbable_uses = 0;
    can_get_grabbed = false;
    set_physics_process(true);
    WorldManager* wm = WorldManager::try_get();
    // This needs the carrier handle, which is still set at this point. The USE state set above is
    // what makes drift_while_used move the object on later ticks.
    leave_carrier_for(wm ? wm->get_foreground() : nullptr);
    play_animation("smash");
}

void GRABBABLE::drift_while_used(double delta, double speed) {
    // The direction is used at its stored length, so `speed` is the true speed for a unit
    // direction.
    if (state == USE) set_position(get_position() + direction * speed * delta);
    else GRABBABLE::self_physics_process(delta);
}

std::shared_ptr<engine::Texture> GRABBABLE::get_atlas_from_sprite() const {
    engine::Sprite* s = sprite();
    const std::shared_ptr<engine::Texture> image = s ? s->get_texture() : nullptr;
    if (!image) return nullptr;
    // Half the size minus 10 centres the region: a 32 x 32 sprite gives corner (6, 6) and a region
    // ending at (26, 26). A sprite smaller than 20 px gives a negative corner, (-2, -2) for 16 x
    // 16.
    const engine::Vector2 corner = s->get_rect().size * 0.5 - engine::Vector2(ATLAS_SIZE / 2, ATLAS_SIZE / 2);
    return std::make_shared<engine::AtlasTexture>(image, engine::Rect2(corner, {ATLAS_SIZE, ATLAS_SIZE}));
}

std::string GRABBABLE::get_object_name() const {
    const std::string& path = get_filename();
    const size_t slash = path.find_last_of('/');
    // Without a slash the whole path is the name. Nothing is cut from the end, so an extension
    // would become part of the name and of the translation key.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GRABBABLE::get_description() const {
    std::string key = get_object_name();
    // The parameter is an unsigned char because toupper is undefined for negative values. Word
    // breaks are not marked: "FadingLight" looks up "FADINGLIGHT" and "FADINGLIGHT_DESC", so
    // renaming a scene file changes the keys it needs.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return engine::TranslationServer::tr(key) + "\n\n" + engine::TranslationServer::tr(key + "_DESC");
}

}  // namespace game
