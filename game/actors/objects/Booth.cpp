/*
 * Sets up one booth from its version and shuts it when the story has moved far enough. _ready
 * builds the dialog id and plays "closed" at once for version 3; the screen-entered handler does
 * the later closing and switches the dialog off.
 */
#include "game/actors/objects/Booth.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/npcs/SPIRIT_ANIMAL.hpp"
#include "game/actors/objects/DialogTrigger.hpp"

namespace game {

VREGISTER(Booth)

void Booth::bind(engine::ClassBuilder<Booth>& b) {
    b.field("version", &Booth::version);
    b.method("_on_VisibilityNotifier2D_screen_entered", &Booth::_on_VisibilityNotifier2D_screen_entered);
}

void Booth::_ready() {
    Super::_ready();
    if (version < 0 || version > 3)
        engine::log::error(get_filename() + " " + get_name() + ": booth version " + std::to_string(version) +
                           " is outside 0 to 3; its dialog has no text");
    // Version 2 gives "PIANISTBOOTH_2"; a version outside the range is only logged above, and its
    // id is still built.
    if (auto* trigger = get_node_as<DialogTrigger>("DialogTrigger")) trigger->dialogid = "PIANISTBOOTH_" + std::to_string(version);
    if (version == 3)
        if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("closed"))
            anim->play("closed");
}

void Booth::_on_VisibilityNotifier2D_screen_entered() {
    const std::optional<int64_t> stage = SPIRIT_ANIMAL::stage_of("partridge");
    // With no stage known, or one before PREBOSS, the booth keeps its look and dialog; the next
    // time it comes into view the stage is read again.
    if (!stage || *stage < SPIRIT_ANIMAL::PREBOSS) return;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("closed"))
        anim->play("closed");
    if (auto* trigger = get_node_as<DialogTrigger>("DialogTrigger")) trigger->enable(false);
}

}  // namespace game
