/*
 * Runs a breakable object from resting to thrown to broken. Input that completes a throw calls
 * fly(), which turns on the Hitbox and the physics motion; the flight ends in smash(), through
 * hit() or through contact with a body. A blow to a resting one reaches smash() through get_hurt()
 * instead. These paths share `direction` and `_is_flying`, and smash() leaves both as they are
 * because _check_air() and drop_item(), called later by the animation, still read them.
 */
#include "game/actors/objects/ItemProp.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/input/input_event.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "game/actors/objects/DropEmitter.hpp"
#include "game/actors/player/AirDetector.hpp"
#include "game/actors/utils/Hitbox.hpp"
#include "game/actors/utils/Hurtbox.hpp"

namespace game {

VREGISTER(ItemProp)

void ItemProp::bind(engine::ClassBuilder<ItemProp>& b) {
    // Writes by property name go through the checking setters, while C++ code that assigns the
    // members directly skips both the check and the picture update.
    b.property("style", &ItemProp::get_style, &ItemProp::set_style_bound);
    b.property("size", &ItemProp::get_size, &ItemProp::set_size_bound);
    b.field("damage", &ItemProp::damage);
    b.field("_is_flying", &ItemProp::_is_flying);
    b.property_ro("caster", &ItemProp::get_caster);
    b.method("fly", &ItemProp::fly);
    b.method("smash", &ItemProp::smash);
    b.method("_check_air", &ItemProp::_check_air);
    b.method("hit", &ItemProp::hit_bound);
    b.method("get_hurt", &ItemProp::get_hurt_bound, {0.0, engine::Variant(), engine::Vector2()});
    b.method("drop_item", &ItemProp::drop_item);
}

// Each call builds its own dictionary, so changing one emitter's table leaves the others alone.
engine::Dictionary ItemProp::large_drops() {
    engine::Dictionary d;
    d.set(DropEmitter::NOTHING, int64_t(4));
    d.set(DropEmitter::INGREDIENTS, int64_t(5));
    d.set("StonesSoul", int64_t(3));
    d.set("TitansEye", int64_t(1));
    d.set("WitheredRose", int64_t(1));
    return d;
}

namespace {
template <size_t N>
bool known(const char* const (&values)[N], const std::string& v) {
    // Compares the text, not the pointers, and minds the case: "Pot" is found, "pot" is not.
    return std::find_if(std::begin(values), std::end(values), [&](const char* s) { return v == s; }) !=
           std::end(values);
}
}  // namespace

void ItemProp::_change_style(const std::string& new_style) {
    if (!known(STYLES, new_style)) {
        engine::log::error("ItemProp " + get_name() + ": unknown style \"" + new_style + "\"; it stays " + style);
        return;
    }
    if (new_style == style) return;
    // Stored before the picture is set, since _set_texture() builds the path from the members.
    style = new_style;
    _set_texture();
}

void ItemProp::_change_size(const std::string& new_size) {
    if (!known(SIZES, new_size)) {
        engine::log::error("ItemProp " + get_name() + ": unknown size \"" + new_size + "\"; it stays " + size);
        return;
    }
    if (new_size == size) return;
    // Updates picture, offset and damage only; weight, packing and the drop table are decided in
    // self_ready().
    size = new_size;
    _set_texture();
}

void ItemProp::_set_texture() {
    const bool large = size == "large";
    // Set before the sprite check, so the damage fits the size even without a sprite. A value
    // written to the bound `damage` field is replaced each time this runs.
    damage = large ? 1.0 : 0.5;
    engine::Sprite* s = sprite();
    if (!s) return;
    s->set_offset({0, large ? -6.0 : -3.0});
    // For example, style "Barrel" and size "large" give actors/objects/assets/Barrel_large.png.
    const std::string path = "actors/objects/assets/" + style + "_" + size + ".png";
    if (!engine::Texture::exists(path)) {
        // Once per missing picture, however often the look is set again.
        if (missing_texture_ != path)
            engine::log::error("ItemProp " + get_name() + ": no picture " + path + "; it keeps its old one");
        missing_texture_ = path;
        return;
    }
    s->set_texture_path(path);
}

// Reads the size as it stands now, so saved parameters must be applied before this runs to affect
// weight and loot.
void ItemProp::self_ready() {
    if (size == "large") {
        is_heavy = true;
        can_get_packed = false;
        if (auto* emitter = get_node_as<DropEmitter>("DropEmitter")) emitter->drops = large_drops();
    }
    _set_texture();
    // A random frame from 0 to 3 needs a sheet with at least four: 2 x 2 qualifies, 3 x 1 keeps
    // its frame.
    if (engine::Sprite* s = sprite(); s && s->get_hframes() * s->get_vframes() >= 4)
        s->set_frame(int(engine::rng::get(RNG_PURPOSE).randi_range(0, 3)));
}

Hitbox* ItemProp::hitbox() const { return get_node_as<Hitbox>("Hitbox"); }

void ItemProp::set_direction(engine::Vector2 new_direction) { aim_guided(new_direction, true); }

void ItemProp::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (aim_and_throw(event)) fly();
}

void ItemProp::self_physics_process(double delta) {
    if (state == USE && _is_flying) {
        // At 60 ticks per second a unit direction moves it 210 / 60 = 3.5 pixels per tick.
        set_position(get_position() + direction * SPEED * delta);
        Hitbox* box = hitbox();
        // While the Hitbox also overlaps a body, this does not break the pot, which leaves the
        // contact to hit() and its damage. Without a Hitbox, any overlapping body breaks it.
        if (!get_overlapping_bodies().empty() && (!box || box->get_overlapping_bodies().empty())) smash();
    } else if (state == DROP) {
        drop_slide_move_first(delta, false);
    } else {
        // Neither flying nor dropping: the tick switches itself off, and whatever starts motion
        // again must switch it back on.
        set_physics_process(false);
    }
}

void ItemProp::idle() {
    GRABBABLE::idle();
    set_blocking(true);
}

void ItemProp::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    effect("AimPointer", false);
    // Stops blocking while held, so the carrier does not collide with the static body; idle()
    // turns blocking on again.
    set_blocking(false);
}

void ItemProp::get_dropped(engine::Vector2 new_drop_direction) {
    GRABBABLE::get_dropped(new_drop_direction);
    effect("AimPointer", false);
}

// The order is the saved format: set_save_parameters() reads style at index 0 and size at index 1.
engine::Array ItemProp::get_save_parameters() const { return engine::Array{style, size}; }

void ItemProp::set_save_parameters(const engine::Array& parameters) {
    if (parameters.empty()) return;
    const std::string new_style = parameters[0].to_string();
    // An array with the style alone keeps the current size.
    const std::string new_size = parameters.size() > 1 ? parameters[1].to_string() : size;
    // Both values are checked before either is stored, so {"Barrel", "huge"} changes nothing, not
    // even the style.
    if (!known(STYLES, new_style) || !known(SIZES, new_size)) {
        engine::log::error("ItemProp " + get_name() + ": saved look " + new_style + "/" + new_size +
                           " is unknown; it stays " + style + "/" + size);
        return;
    }
    style = new_style;
    size = new_size;
}

void ItemProp::fly() {
    _is_flying = true;
    // The thrower comes from the call that leaves the hand, and is kept as `caster` so that hit()
    // can name it to the target.
    engine::Node* thrower = leave_hand_for_flight();
    caster = thrower;
    take_flight(true);
    if (Hitbox* box = hitbox()) {
        // Set before the box is enabled, so the first contact already has the right attacker. With
        // no thrower the box keeps the attacker it had.
        if (thrower) box->attacker = thrower;
        box->enable(true);
    }
}

void ItemProp::smash() {
    // Stops the flight at once; the steps below then remove every way to grab, strike or bump into
    // the pieces while the animation plays.
    set_physics_process(false);
    can_get_grabbed = false;
    _grabbed_by.reset();
    set_collision_layer(0);
    play_animation("smash");
    effect("ChunkEmitter", true, direction);
    effect("Crack", true);
    effect("SpeedLines", false);
    if (Hitbox* box = hitbox()) box->enable(false);
    if (auto* hurt = get_node_as<Hurtbox>("Hurtbox")) hurt->enable(false);
    if (auto* body = get_node_as<engine::StaticBody2D>("Collision")) body->set_collision_layer(0);
    shake(0.5, 2, direction);
}

void ItemProp::_check_air() {
    // Only thrown pots are checked; one broken where it stood keeps its loot.
    if (!_is_flying) return;
    auto* air = get_node_as<AirDetector>("AirDetector");
    if (air && (air->is_in_air() || air->get_platform())) queue_free();
}

void ItemProp::hit(engine::Node* target, engine::Node*) {
    if (!target) return;
    // Damage goes out before smash(). A target without get_hurt still breaks the pot, while a null
    // target leaves it flying.
    target->call_if_exists("get_hurt", damage, caster.get(), direction);
    smash();
}

void ItemProp::get_hurt(double, engine::Node*, engine::Vector2 attack_direction) {
    if (state != IDLE || carrier()) return;
    // Points back at the striker: a blow along (3, 0) gives (-1, 0), which smash() and drop_item()
    // then use.
    direction = -attack_direction.normalized();
    smash();
}

void ItemProp::drop_item() {
    if (is_queued_for_deletion()) return;  // gone over a pit
    // A flight to the right, (1, 0), sends loot left, back to the thrower. After get_hurt() the
    // direction is already reversed, so it is used as it is.
    if (_is_flying) direction = -direction;
    if (auto* emitter = get_node_as<DropEmitter>("DropEmitter")) emitter->drop(direction);
}

}  // namespace game
