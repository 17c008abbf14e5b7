/*
 * Collects two planted components and then plays a one-time opening as a coroutine. Each socket
 * handler sets its flag before planted() dresses up that part and calls activate(), which goes on
 * only when both flags are set. The opening holds a soft pause while it moves the camera, plays
 * the animation and removes the collision, then records the quest and saves. Later placements find
 * that quest in _ready and free themselves.
 */
#include "game/actors/objects/DFSConstruct.hpp"

#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/signal_names.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"

namespace game {

using engine::Vector2;

VREGISTER(DFSConstruct)

void DFSConstruct::bind(engine::ClassBuilder<DFSConstruct>& b) {
    b.field("fire_activated", &DFSConstruct::fire_activated);
    b.field("cog_activated", &DFSConstruct::cog_activated);
    b.method("activate", &DFSConstruct::activate);
    b.method("_on_SocketCog_socket_planted", &DFSConstruct::_on_SocketCog_socket_planted);
    b.method("_on_SocketFire_socket_planted", &DFSConstruct::_on_SocketFire_socket_planted);
}

void DFSConstruct::_ready() {
    if (object_utils::has_quest(QUEST)) queue_free();
}

void DFSConstruct::planted(const char* part, engine::Node* socket, engine::Node* object) {
    if (auto* item = dynamic_cast<engine::CanvasItem*>(object)) item->hide();
    if (auto* item = dynamic_cast<engine::CanvasItem*>(socket)) item->hide();
    // part is the child's name, so "Cog" leads to "Cog/Anim" and "Cog/Crack".
    if (auto* anim = object_utils::anim(*this, std::string(part) + "/Anim"); anim && anim->has_animation("idle"))
        anim->play("idle");
    object_utils::effect(*this, std::string(part) + "/Crack", true);
    activate();
}

void DFSConstruct::_on_SocketCog_socket_planted(engine::Node* socket, engine::Node* object) {
    cog_activated = true;
    planted("Cog", socket, object);
}

void DFSConstruct::_on_SocketFire_socket_planted(engine::Node* socket, engine::Node* object) {
    fire_activated = true;
    planted("Fire", socket, object);
}

void DFSConstruct::activate() {
    // With only the cog in, fire_activated is still false and nothing happens. opening_ stops a
    // further call from starting a second coroutine.
    if (!fire_activated || !cog_activated || opening_) return;
    opening_ = true;
    start(opening());
}

engine::Task<void> DFSConstruct::opening() {
    Helper::debug_output("activate dfs construct", 2);
    Effects* fx = Effects::try_get();
    Music* music = Music::try_get();
    if (fx) {
        fx->set_softpause(true);
        fx->show_borders(true);
    }
    if (music) {
        music->music_stop();
        music->play_fanfare();
    }
    co_await engine::wait_seconds(*this, 1.0);
    PLAYER_CAMERA* cam = object_utils::camera();
    if (cam) {
        cam->pan_to(get_global_position() + Vector2(0, -60), 2.0);
        // Waits on the same camera that was told to pan; without a camera both are skipped.
        co_await engine::wait_signal(cam, PLAYER_CAMERA::CAM_FINISHED);
    }
    auto* anim = object_utils::anim(*this, "Anim");
    if (anim && anim->has_animation("activate")) anim->play("activate");
    // The camera is looked up again after each wait, as the earlier pointer may no longer hold.
    if ((cam = object_utils::camera())) cam->permashake(3);
    // Same condition as for play(): without the clip no finish signal would come and the opening
    // would hang in the soft pause.
    if (anim && anim->has_animation("activate"))
        co_await engine::wait_signal(anim, engine::scene::signals::ANIMATION_FINISHED);
    // The way opens only after the animation has finished.
    if (auto* coll = get_node_as<engine::CollisionPolygon2D>("Collision")) coll->set_disabled(true);
    if ((cam = object_utils::camera())) cam->permashake(0);
    object_utils::shake(1, 2);
    if (fx) {
        fx->micro_slowdown(1);
        fx->drop_splash(Vector2(0, -1), get_global_position(), this);
        fx->drop_shockwave(get_global_position(), this);
    }
    co_await engine::wait_seconds(*this, 1.0);
    // The quest is recorded before save(), so the written save already contains it.
    object_utils::set_quest(QUEST);
    if (Save* save = Save::try_get()) save->save();
    co_await engine::wait_seconds(*this, 1.0);
    if (fx) {
        // Pairs with the soft pause and borders set at the start; every path through the coroutine
        // comes here.
        fx->set_softpause(false);
        fx->show_borders(false);
    }
    if (music) music->music_play();
    object_utils::pan_to(Vector2());
}

}  // namespace game
