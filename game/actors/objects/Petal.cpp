/*
 * Runs the pickup ceremony for a petal and supplies its two own steps: record marks the room's
 * petal as taken, and bloom plays the cloud, raises the maximum health and speaks the dialog. Both
 * the check in self_ready and the record use the key built from room_name, so the name has to be
 * read before the hand moves the petal to another parent.
 */
#include "game/actors/objects/Petal.hpp"

#include "engine/scene/animation_player.hpp"
#include "game/actors/effects/EFFECT.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Save.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(Petal)

void Petal::bind(engine::ClassBuilder<Petal>& b) { b.field("room_name", &Petal::room_name); }

void Petal::self_ready() {
    engine::Node* holder = get_parent();
    engine::Node* room = holder ? holder->get_parent() : nullptr;
    room_name = room ? room->get_name() : std::string();
    if (save_section("objects").has(save_key())) queue_free();
}

void Petal::get_grabbed(engine::Node* grabber) {
    auto* player = dynamic_cast<Vessa*>(grabber);
    if (!player) return;
    PickupCeremony c;
    c.log_line = "petal " + room_name + " collected";
    c.record = [this] { record(); };
    c.middle = [this](Vessa* p) { return bloom(p); };
    // Tells the ceremony to skip its own release, since bloom does it after the cloud.
    c.middle_forgets_object = true;
    start(run_pickup_ceremony(*this, *player, std::move(c)));
}

// The key's presence is the record; self_ready does not look at the value.
void Petal::record() { save_section("objects")[save_key()] = false; }

engine::Task<void> Petal::bloom(Vessa* player_ptr) {
    // The player can be freed during the waits below, so she is fetched from the handle again
    // after them.
    engine::Handle<Vessa> player(player_ptr);
    if (auto* anim = get_node_as<engine::AnimationPlayer>(ANIM); anim && anim->has_animation("smash"))
        anim->play("smash");
    // The HUD shows again for the cloud to fly to.
    if (UIInterface* ui = UIInterface::try_get())
        if (engine::Node* hud = ui->Hud()) hud->call_if_exists("set_softpause", false);
    if (auto* cloud = get_node_as<EFFECT>(HEALTH_CLOUD)) {
        cloud->activate(true, engine::Vector2(20, 40));
        co_await engine::wait_signal(cloud, EFFECT::EFFECT_FINISHED);
    }
    if (Vessa* p = player.get()) forget_held_object(*p);
    if (Save* save = Save::try_get()) {
        // Without an entry 4 is assumed, so the first petal gives 5; from 12 on the achievement is
        // reported.
        const int64_t max_health = save->SAVEDATA.get("max_health", int64_t(4)).to_int() + 1;
        save->SAVEDATA["max_health"] = max_health;
        if (Vessa* p = player.get()) {
            p->set_abilities();
            p->heal(20);
        }
        if (max_health >= ACHIEVEMENT_HEALTH) report_achievement(ACHIEVEMENT);
    }
    co_await speak_dialog(DIALOG, player.get());
}

}  // namespace game
