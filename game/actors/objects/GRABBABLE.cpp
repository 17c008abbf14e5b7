#include "game/actors/objects/GRABBABLE.hpp"

#include <algorithm>
#include <cctype>

#include "engine/input/input_event.hpp"
#include "engine/physics/physics_space.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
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
    b.method("get_grabbed", &GRABBABLE::get_grabbed_bound, {engine::Variant()});
    b.method("get_dropped", &GRABBABLE::get_dropped_bound, {engine::Vector2()});
    b.method("set_direction", &GRABBABLE::set_direction_bound);
    b.method("highlight", &GRABBABLE::highlight);
    b.method("get_save_parameters", &GRABBABLE::get_save_parameters_bound);
    b.method("set_save_parameters", &GRABBABLE::set_save_parameters_bound);
    b.method("get_description", &GRABBABLE::get_description_bound);
    b.method("get_atlas_from_sprite", &GRABBABLE::get_atlas_bound);
}

GRABBABLE::GRABBABLE() {
    set_name("GRABBABLE");
    set_collision_layer(0);
    set_collision_layer_bit(world_names::BIT_GRABBABLES, true);
    set_collision_mask(0);
    connect("area_exited", this, &GRABBABLE::on_area_exited);
}

void GRABBABLE::_enter_tree() {
    Super::_enter_tree();
    add_to_group(world_names::GROUP_GRABBABLES);
}

void GRABBABLE::play_animation(const char* name, const char* queued) {
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (!anim || !anim->has_animation(name)) return;
    anim->play(name);
    if (queued && anim->has_animation(queued)) anim->queue(queued);
}

void GRABBABLE::get_grabbed(engine::Node* grabber) {
    state = GRAB;
    can_get_grabbed = false;
    play_animation("grab", "idle");
    if (grabber) _grabbed_by = grabber;
}

void GRABBABLE::get_dropped(engine::Vector2 new_direction) {
    state = DROP;
    _grabbed_by.reset();
    direction = new_direction;
}

void GRABBABLE::_physics_process(double delta) {
    if (state != DROP || direction.length_squared() == 0) return;
    const engine::Vector2 d = direction.normalized();
    if (engine::PhysicsSpace* space = get_space()) {
        engine::QueryFilter filter;
        filter.mask = get_collision_mask() ? get_collision_mask() : 1u;
        engine::RayResult hit;
        const engine::Vector2 from = get_global_position();
        if (space->intersect_ray(from, from + d * DROP_RAY_LENGTH, filter, hit) && hit.normal.length_squared() > 0)
            direction = direction.bounce(hit.normal);
    }
    set_position(get_position() + direction.normalized() * DROP_SPEED * delta);
}

void GRABBABLE::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (event.is_action_released("interact"))
        if (engine::Node* carrier = _grabbed_by.get()) carrier->call_if_exists("drop");
}

void GRABBABLE::set_direction(engine::Vector2 new_direction) {
    direction = new_direction.length_squared() > 0 ? new_direction.normalized() : new_direction;
}

void GRABBABLE::highlight() {
    if (!can_get_grabbed) return;
    highlighted_ = true;
    if (engine::Node* outline = get_node_or_null("Outline")) outline->call_if_exists("activate", true);
}

void GRABBABLE::on_area_exited(engine::Node*) {
    if (!highlighted_) return;
    highlighted_ = false;
    if (engine::Node* outline = get_node_or_null("Outline")) outline->call_if_exists("activate", false);
}

std::shared_ptr<engine::Texture> GRABBABLE::get_atlas_from_sprite() const {
    auto* sprite = get_node_as<engine::Sprite>("Sprite");
    const std::shared_ptr<engine::Texture> image = sprite ? sprite->get_texture() : nullptr;
    if (!image) return nullptr;
    const engine::Vector2 centre = image->get_size() * 0.5;
    const engine::Vector2 half(ATLAS_SIZE / 2, ATLAS_SIZE / 2);
    return std::make_shared<engine::AtlasTexture>(image, engine::Rect2(centre - half, half * 2.0));
}

std::string GRABBABLE::get_object_name() const {
    const std::string& path = get_filename();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GRABBABLE::get_description() const {
    std::string key = get_object_name();
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return engine::TranslationServer::tr(key) + "\n\n" + engine::TranslationServer::tr(key + "_DESC");
}

}  // namespace game
