/*
 * Stores the facing as the node's own rotation and turns it back into a unit vector on request, so
 * no second field can drift from it. Showing and hiding run through animations, which the soft
 * pause triggers as well.
 */
#include "game/actors/player/Pointer.hpp"

#include <cmath>

#include "engine/scene/animation_player.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(Pointer)

void Pointer::bind(engine::ClassBuilder<Pointer>& b) {
    b.method("set_direction", &Pointer::set_direction);
    b.method("get_direction", &Pointer::get_direction);
    b.method("show", &Pointer::show_pointer);
    b.method("hide", &Pointer::hide_pointer);
    b.method("set_softpause", &Pointer::set_softpause);
}

void Pointer::_enter_tree() {
    Super::_enter_tree();
    add_to_group(world_names::GROUP_SOFTPAUSE);
}

void Pointer::set_direction(engine::Vector2 v) {
    if (v.length_squared() == 0) return;
    // Length is lost here: (3, 0) and (1, 0) both give rotation 0, and (0, 1) gives a quarter
    // turn.
    set_rotation(std::atan2(v.y, v.x));
}

engine::Vector2 Pointer::get_direction() const { return {std::cos(get_rotation()), std::sin(get_rotation())}; }

void Pointer::play(const char* anim) {
    auto* player = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (player && player->has_animation(anim)) player->play(anim);
}

void Pointer::show_pointer() { play("show"); }
void Pointer::hide_pointer() { play("hide"); }
void Pointer::set_softpause(bool on) { on ? hide_pointer() : show_pointer(); }

}  // namespace game
