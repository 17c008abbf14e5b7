/*
 * Puts characters on their collision layer and in their groups, and holds the reactions to being
 * hurt and dying. Both reactions set the state and then prompt child nodes by name, each of which
 * may be absent. Health reaching 0 does not call die from here.
 */
#include "game/actors/npcs/NPC.hpp"

#include "engine/scene/animation_player.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(NPC)

void NPC::bind(engine::ClassBuilder<NPC>& b) {
    b.property("state", &NPC::get_state, &NPC::set_state);
    b.field("softpause", &NPC::softpause);
    b.field("health", &NPC::health);
    b.field("max_health", &NPC::max_health);
    b.field("direction", &NPC::direction);
    b.field("fraction", &NPC::fraction);
    b.method("set_softpause", &NPC::set_softpause_bound);
    b.method("get_hurt", &NPC::get_hurt_bound, {0.0, engine::Variant(), engine::Vector2()});
    b.method("die", &NPC::die_bound, {engine::Variant()});
}

NPC::NPC() {
    set_name("NPC");
    // Clears the whole layer first, so that the NPC bit is the only one set.
    set_collision_layer(0);
    set_collision_layer_bit(world_names::BIT_NPCS, true);
}

void NPC::_enter_tree() {
    Super::_enter_tree();
    add_to_group(world_names::GROUP_NPCS);
    add_to_group(world_names::GROUP_SOFTPAUSE);
}

void NPC::get_hurt(double damage, engine::Node*, engine::Vector2 attack_direction) {
    if (softpause) return;
    if (attack_direction.length_squared() > 0) {
        direction = attack_direction.normalized();
        // With push_back 100 and damage 2 the speed is 100 * 1.4 = 140. A hit without a direction
        // leaves the previous direction and speed.
        push_back_speed = push_back * (1 + damage * 0.2);
    }
    // Negative damage does not heal, and health is not clamped at 0. A hit with 0 damage still
    // leads to GETHURT.
    if (damage > 0) health -= damage;
    state = GETHURT;
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation("gethurt")) anim->play("gethurt");
}

void NPC::die(engine::Node*) {
    state = DEAD;
    if (engine::Node* hurtbox = get_node_or_null("Hurtbox")) hurtbox->call_if_exists("enable", false);
    // After a last hit along (1, 0) the drops are sent along (-1, 0).
    if (engine::Node* drops = get_node_or_null("DropEmitter")) drops->call_if_exists("drop", direction * -1.0);
}

}  // namespace game
