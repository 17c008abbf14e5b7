/*
 * Turns the protagonist's crossing of a threshold into a change of the world's environment. The
 * two body handlers test which side she is on and tell the World, passing the roof found in
 * _ready; set_environment then plays the door's own animation. The size picks the texture, the
 * collision shape that is kept and, through that shape, the threshold, so the three belong
 * together. The setters can run before the child nodes exist, which is why _ready builds the look
 * again.
 */
#include "game/actors/objects/Door.hpp"

#include <memory>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(Door)

void Door::bind(engine::ClassBuilder<Door>& b) {
    b.property("size", &Door::get_size, &Door::set_size);
    b.property("style", &Door::get_style, &Door::set_style);
    b.property("orientation", &Door::get_orientation, &Door::set_orientation);
    b.field("roof_path", &Door::roof_path);
    b.field("door_collision", &Door::door_collision);
    b.method("_on_Door_body_entered", &Door::_on_Door_body_entered);
    b.method("_on_Door_body_exited", &Door::_on_Door_body_exited);
    b.method("set_environment", &Door::set_environment_bound, {engine::Variant(), engine::Variant()});
}

void Door::set_size(const std::string& s) {
    const bool changed = s != size;
    size = s;
    if (changed) rebuild_look();
}

void Door::set_style(const std::string& s) {
    style = s;
    rebuild_look();
}

void Door::rebuild_look() {
    auto* sprite = get_node_as<engine::Sprite>("Sprite");
    std::string path;
    if (style == "farm") path = "actors/objects/assets/DoorFarm_" + size + ".png";
    else if (style == "tooth") path = "actors/objects/assets/DoorTooth.png";
    // Handled before the sprite check, so the sounds are silenced even when the door has no Sprite
    // node.
    if (path.empty()) {
        if (sprite) sprite->hide();
        for (const char* name : {"Open", "Close"})
            if (auto* sound = get_node_as<engine::AudioStreamPlayer>(name)) sound->set_stream(nullptr);
        return;
    }
    if (!sprite) return;
    if (auto texture = engine::Texture::load(path)) {
        sprite->set_texture(texture);
        // Lifts a centred sprite by half its height so that its lower edge sits on the door's
        // origin: a texture 48 high is placed at y -24 and spans -48 to 0.
        sprite->set_position({0, -texture->get_height() / 2.0});
    }
    sprite->show();
}

void Door::_ready() {
    add_to_group(world_names::GROUP_ENVIRONMENT);
    rebuild_look();
    if (!get_tree()) return;
    if (auto* marker = get_node_as<engine::CanvasItem>("Marker")) marker->hide();
    engine::CollisionShape2D* own = nullptr;
    // One shape per size is in the scene; the one matching size stays and the others are freed. A
    // size other than L, M or S keeps none, and then no blocking body is built either.
    for (const char* letter : {"L", "M", "S"}) {
        auto* shape = get_node_as<engine::CollisionShape2D>(std::string("Collision") + letter);
        if (!shape) continue;
        if (size == letter) own = shape;
        else shape->queue_free();
    }
    if (door_collision && own && own->get_shape()) {
        auto body = std::make_unique<engine::StaticBody2D>();
        body->set_name(DOOR_COLLISION);
        // The layer value is 1 shifted by 5, that is 32. With mask 0 the body looks for nothing
        // itself; it blocks whatever has that bit in its own mask.
        body->set_collision_layer(1u << DOOR_COLLISION_BIT);
        body->set_collision_mask(0);
        auto copy = std::make_unique<engine::CollisionShape2D>();
        // A duplicate, so that later changes to the area's shape resource do not alter the
        // blocking body. The position is copied too, which lays both shapes over each other.
        copy->set_shape(std::dynamic_pointer_cast<engine::Shape2D>(own->get_shape()->duplicate()));
        copy->set_position(own->get_position());
        body->add_child(std::move(copy));
        add_child(std::move(body));
    }
    if (!roof_path.empty()) roof = get_node_or_null(roof_path);
}

// A door at y 200 whose shape sits at y -10 has its threshold at 190. If the size has no shape,
// the door's own y is used.
double Door::threshold() const {
    auto* shape = get_node_as<engine::Node2D>("Collision" + size);
    return get_global_position().y + (shape ? shape->get_position().y : 0.0);
}

bool Door::on_outside_side(engine::Node* body) const {
    auto* item = dynamic_cast<engine::Node2D*>(body);
    if (!item) return false;
    const double y = item->get_global_position().y;
    // Both comparisons are strict: with the threshold at 190 and `UP`, a body at 195 is outside,
    // while one at exactly 190 counts as inside.
    return orientation == UP ? y > threshold() : y < threshold();
}

// Walking in, she enters from outside and the world turns to inside; leaving on the inner side
// then changes nothing. If she turns back instead, the exit handler finds her outside and restores
// the outside.
void Door::_on_Door_body_entered(engine::Node* body) {
    if (!object_utils::protagonist(body) || !on_outside_side(body)) return;
    if (World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr)
        world->set_environment(false, {}, roof.get());
    object_utils::play_sound(*this, "Open");
}

void Door::_on_Door_body_exited(engine::Node* body) {
    if (!object_utils::protagonist(body) || !on_outside_side(body)) return;
    if (World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr)
        world->set_environment(true, {}, roof.get());
    object_utils::play_sound(*this, "Close");
}

// Weather and roof are not used by a door. One animation serves both ways: forwards opens,
// backwards closes.
void Door::set_environment(bool outside, const engine::Variant&, engine::Node*) {
    auto* anim = get_node_as<engine::AnimationPlayer>("Anim");
    if (!anim || !anim->has_animation("open")) return;
    if (outside) anim->play_backwards("open");
    else anim->play("open");
}

}  // namespace game
