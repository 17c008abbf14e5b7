/*
 * Drops the protagonist through a collapsing bridge into another room, as one scripted sequence
 * under soft pause. Her entering the detection area starts the break effects and the fall task,
 * which tweens her to the teleport trigger, waits for the teleport, tweens her to the landing spot
 * and leaves the bridge broken. _ready reaches the same broken state directly when a saved wall
 * key is found.
 */
#include "game/actors/objects/BreakingBridge.hpp"

#include "engine/core/project_settings.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/tween.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/objects/TeleportTrigger.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

using engine::Vector2;

VREGISTER(BreakingBridge)

namespace {
// The one-way walls whose breaking leaves the bridge broken for good.
constexpr const char* WALL_KEYS[] = {"CR_CrashExit/Onewaywall", "MNT_DarkMountain_01/Onewaywall"};
}  // namespace

void BreakingBridge::bind(engine::ClassBuilder<BreakingBridge>& b) {
    b.field("room_name", &BreakingBridge::room_name);
    b.field("position_in_room", &BreakingBridge::position_in_room);
    b.field("is_broken", &BreakingBridge::is_broken);
    b.method("_on_Area2D_body_entered", &BreakingBridge::_on_Area2D_body_entered);
    b.method("set_broken", &BreakingBridge::set_broken);
}

void BreakingBridge::_ready() {
    auto* trigger = get_node_as<TeleportTrigger>("TeleportTrigger");
    // Kept off outside the fall's teleport step, so that touching the trigger's area does not
    // teleport her.
    if (trigger) trigger->enable(false);
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(0);
    const engine::Dictionary objects = object_utils::save_section("objects");
    for (const char* key : WALL_KEYS) {
        // Either key is enough, and its presence counts, not its value. The early return leaves
        // the trigger without a destination, which a broken bridge does not need.
        if (objects.has(key)) {
            set_broken();
            return;
        }
    }
    if (trigger) {
        trigger->room_name = room_name;
        // The teleport puts her near the top of the room and the second tween in fall brings her
        // down: with position_in_room (160, 90) she arrives at (160, 20) and drops to y 90.
        trigger->position_in_room = Vector2(position_in_room.x, LANDING_TOP);
    }
    if (auto* block = get_node_as<engine::CollisionShape2D>("Body/Collision")) block->set_disabled(true);
}

// Final state, reached from _ready or at the end of fall: the gap is blocked, and both the
// detection and the teleport are off.
void BreakingBridge::set_broken() {
    is_broken = true;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(BROKEN_FRAME);
    if (auto* block = get_node_as<engine::CollisionShape2D>("Body/Collision")) block->set_disabled(false);
    if (auto* detect = get_node_as<engine::CollisionShape2D>("DetectionArea/Collision")) detect->set_disabled(true);
    if (auto* trigger = get_node_as<TeleportTrigger>("TeleportTrigger")) trigger->enable(false);
}

void BreakingBridge::_on_Area2D_body_entered(engine::Node* body) {
    // The bridge holds whenever this setting exists, whatever its value.
    if (engine::ProjectSettings::has_setting(world_names::AUTOTEST_ACTIVE)) return;
    auto* her = dynamic_cast<PLAYER*>(body);
    if (!her || her->state == PLAYER::JUMP || is_broken) return;
    // Only one fall: the detection is off from now on.
    if (auto* detect = get_node_as<engine::CollisionShape2D>("DetectionArea/Collision")) detect->set_disabled(true);
    // is_broken turns true only at the end of fall, so until then the disabled detection shape is
    // what keeps a second fall from starting.
    break_bridge();
    start(fall(engine::Handle<engine::Node>(her)));
}

void BreakingBridge::break_bridge() {
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim")) anim->play("break_bridge");
    object_utils::effect(*this, "SmokeDisperse", true);
    object_utils::shake(1, 2, get_global_position());
    if (Effects* fx = Effects::try_get()) {
        if (auto* splash =
                dynamic_cast<engine::CanvasItem*>(fx->drop_splash(Vector2(0, -1), get_global_position(), this)))
            splash->set_z_index(2);
    }
}

// Holds her by handle because she may be freed during a wait; each step after one asks the handle
// again and is skipped if she is gone.
engine::Task<void> BreakingBridge::fall(engine::Handle<engine::Node> who) {
    Helper::debug_output("activate breaking bridge", 2);
    Effects* fx = Effects::try_get();
    if (fx) fx->set_softpause(true);
    co_await engine::wait_seconds(*this, 0.5);
    if (engine::Node* n = who.get()) n->call_if_exists("fall", true);
    auto* trigger = get_node_as<TeleportTrigger>("TeleportTrigger");
    auto* tween = get_node_as<engine::Tween>("Tween");
    auto* her = dynamic_cast<engine::Node2D*>(who.get());
    if (her && trigger && tween) {
        const uint64_t id = tween->interpolate_property(her, "global_position", her->get_global_position(),
                                                        trigger->get_global_position(), 0.7);
        tween->start();
        // Waits for this tween's own id, so the trigger is switched on only after she has reached
        // it.
        co_await tween->wait_for(id);
    }
    if (trigger) {
        // She is already inside the trigger: switching it on reports her as entering.
        trigger->enable(true);
        co_await engine::wait_signal(trigger, TeleportTrigger::TELEPORT_FINISHED);
        trigger->enable(false);
    }
    // Set again after the teleport, so the pause covers the landing whatever state the teleport
    // left it in.
    if (fx) fx->set_softpause(true);
    World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr;
    MAP* map = world ? world->get_map() : nullptr;
    // Without a world or map the room counts as lying at the origin.
    const Vector2 room = map ? map->get_room_position(room_name) : Vector2();
    her = dynamic_cast<engine::Node2D*>(who.get());
    if (her && tween) {
        const uint64_t id = tween->interpolate_property(
            her, "global_position", room + Vector2(position_in_room.x, LANDING_TOP), room + position_in_room, 0.5);
        tween->start();
        co_await tween->wait_for(id);
    }
    object_utils::shake(1, 1);
    if (engine::Node* n = who.get()) n->call_if_exists("fall", false);
    co_await engine::wait_seconds(*this, 2.0);
    if (engine::Node* n = who.get()) n->call_if_exists("idle");
    // Comes after she is idle again and before the pause ends, so the gap is already blocked when
    // play resumes.
    set_broken();
    if (fx) fx->set_softpause(false);
}

}  // namespace game
