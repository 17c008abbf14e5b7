/*
 * Takes hits until health runs out, then records the pinata as broken and pays out its
 * ingredients. The path runs through the "gethurt" animation: get_hurt lowers health and starts
 * it, _animation_pause halts it while health remains, and a run that gets past that point reaches
 * destroy. destroy starts burst, a coroutine that frees the node at its end, so the node has to
 * stay until then.
 */
#include "game/actors/objects/Pinata.hpp"

#include <algorithm>

#include "engine/core/rng.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/objects/Ingredients.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/utils/Hurtbox.hpp"

namespace game {

VREGISTER(Pinata)

void Pinata::bind(engine::ClassBuilder<Pinata>& b) {
    b.field("amount", &Pinata::amount);
    b.field("health", &Pinata::health);
    b.field("room_name", &Pinata::room_name);
    b.method("get_hurt", &Pinata::get_hurt, {0.0, engine::Variant(), engine::Vector2()});
    b.method("_animation_pause", &Pinata::_animation_pause);
    b.method("destroy", &Pinata::destroy);
}

void Pinata::_ready() {
    Super::_ready();
    add_to_group(GROUP);
    engine::Node* holder = get_parent();
    engine::Node* room = holder ? holder->get_parent() : nullptr;
    room_name = room ? room->get_name() : std::string();
    if (save_section("objects").has(save_key())) queue_free();
}

void Pinata::get_hurt(double damage, engine::Node*, engine::Vector2 attack_direction) {
    if (damage <= 0 || destroyed_) return;
    // A hit takes at least one point: with health 3, three hits of 0.25 leave 2, 1 and 0.
    health -= std::max(damage, 1.0);
    _attack_direction = attack_direction;
    if (engine::Node* chunks = get_node_or_null("ChunkEmitter")) chunks->call_if_exists("activate", true, attack_direction);
    if (engine::Node* flash = get_node_or_null("FlatColor")) flash->call_if_exists("blink");
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("gethurt")) {
        // Stopped first so that a hit during a running "gethurt" plays it from the start.
        anim->stop();
        anim->play("gethurt");
    }
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite"))
        sprite->set_offset(attack_direction.normalized() * PUSHBACK);
    if (auto* hover = get_node_as<engine::AnimationPlayer>("HoverAnimation"); hover && hover->has_animation("pushback")) {
        hover->play("pushback");
        if (hover->has_animation("idle")) hover->queue("idle");
    }
}

void Pinata::_animation_pause() {
    if (health <= 0) return;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer")) anim->stop(false);
}

void Pinata::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    engine::Dictionary objects = save_section("objects");
    // Only the key matters, since _ready tests with has(); the value false does not mean unbroken.
    objects[save_key()] = false;
    int count = 0;
    for (const engine::Variant& key : objects.keys()) {
        const std::string k = key.to_string();
        // The length test comes first because size() - 6 would wrap around for a shorter key.
        // "Cave/Pinata" has 11 characters, so the comparison starts at 5 and matches.
        if (k.size() >= 6 && k.compare(k.size() - 6, 6, "Pinata") == 0) ++count;
    }
    if (count >= NBR_OF_PINATAS) report_achievement(ACHIEVEMENT);
    if (auto* hurtbox = get_node_as<Hurtbox>("Hurtbox")) hurtbox->enable(false);
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("destroy"))
        anim->play("destroy");
    start(burst());
}

engine::Task<void> Pinata::burst() {
    auto scene = engine::PackedScene::load(Ingredients::SCENE);
    auto& rng = engine::rng::get(RNG_PURPOSE);
    engine::Vector2 drop_direction(1, 0);
    for (int i = 0; i < amount; ++i) {
        // Without a timer the loop never waits and all pieces come out at once.
        if (auto* timer = get_node_as<engine::Timer>("DropTimer")) {
            timer->start();
            co_await engine::wait_signal(timer, "timeout");
        }
        engine::Node* parent = get_parent();
        if (!scene || !parent) break;
        std::unique_ptr<engine::Node> node = scene->instance();
        auto* piece = dynamic_cast<Ingredients*>(node.get());
        if (!piece) break;
        // Turns on from the previous direction by 1 to 3 radians, so that successive pieces fly
        // apart.
        drop_direction = drop_direction.rotated(rng.randf_range(1, 3));
        piece->direction = drop_direction;
        // The piece becomes a sibling, so the pinata's local position is valid for it too.
        piece->set_position(get_position() + drop_direction * rng.randf_range(1, 4));
        parent->add_child(std::move(node));
    }
    queue_free();
}

}  // namespace game
