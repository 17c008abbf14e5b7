/*
 * Keeps a store of light units that two timers change: one drains it while the light is on, the
 * other refills it while off. Each change made here ends in set_light, which resizes HolyLight,
 * switches an active light off at 0 and reports the amount to the HUD. activate_light is the
 * switch; it flips is_active, the timers, the animation, the protagonist and the master effect
 * together.
 */
#include "game/actors/player/LightControl.hpp"

#include <algorithm>

#include "engine/audio/audio_server.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/player/HolyLight.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(LightControl)

namespace {
HUD* hud() {
    UIInterface* ui = UIInterface::try_get();
    return ui ? dynamic_cast<HUD*>(ui->Hud()) : nullptr;
}
// The light's sound: the first effect of the master bus, when the bus layout has one.
void set_master_effect(bool on) {
    engine::AudioServer* audio = engine::AudioServer::try_get();
    if (audio && audio->get_bus_effect_count(0) > 0) audio->set_bus_effect_enabled(0, 0, on);
}
}  // namespace

void LightControl::bind(engine::ClassBuilder<LightControl>& b) {
    b.field("is_active", &LightControl::is_active);
    b.field("amount", &LightControl::amount);
    b.method("activate_light", &LightControl::activate_light);
    b.method("refresh_light", &LightControl::refresh_light);
    b.method("can_shoot_light", &LightControl::can_shoot_light);
    b.method("set_softpause", &LightControl::set_softpause);
    b.method("_on_LightTimer_timeout", &LightControl::on_light_timer);
    b.method("_on_RefillTimer_timeout", &LightControl::on_refill_timer);
    b.method("connect_hud", &LightControl::connect_hud);
}

void LightControl::_ready() {
    add_to_group(world_names::GROUP_SOFTPAUSE);
    if (auto* t = get_node_as<engine::Timer>("LightTimer")) t->connect("timeout", this, &LightControl::on_light_timer);
    if (auto* t = get_node_as<engine::Timer>("RefillTimer"))
        t->connect("timeout", this, &LightControl::on_refill_timer);
    // Has to precede the reset below: with 10 units it sets radius 300, and the light must start
    // hidden at 0.
    set_light();
    if (auto* light = get_node_as<HolyLight>("HolyLight")) {
        light->hide();
        light->set_radius(0);
    }
    // A HUD made after her asks again (connect_hud), so she hears whichever HUD there is.
    add_to_group("hud_listeners");
    connect_hud();
}

void LightControl::connect_hud() {
    HUD* h = hud();
    if (h && !h->is_connected(HUD::LIGHT_CHANGED, this, &LightControl::activate_light))
        h->connect(HUD::LIGHT_CHANGED, this, &LightControl::activate_light);
}

void LightControl::play(const char* anim) {
    auto* player = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (player && player->has_animation(anim)) player->play(anim);
}

void LightControl::activate_light() {
    auto* light_timer = get_node_as<engine::Timer>("LightTimer");
    auto* refill_timer = get_node_as<engine::Timer>("RefillTimer");
    engine::Node* protagonist = get_parent();
    if (is_active) {
        // Cleared before anything else, so a set_light reached from the calls below cannot switch
        // the light a second time.
        is_active = false;
        play("deactivate");
        if (refill_timer) refill_timer->start();
        if (protagonist) protagonist->call_if_exists("activate_light", false);
        set_master_effect(false);
    } else if (amount > 0) {
        is_active = true;
        play("activate");
        if (light_timer) light_timer->start();
        if (refill_timer) refill_timer->stop();
        if (protagonist) protagonist->call_if_exists("activate_light", true);
        set_master_effect(true);
        // The light may still have radius 0 from _ready, so its size is applied on switching on.
        set_light();
    }
}

void LightControl::set_light() {
    if (amount > 0) {
        // Ten units give radius 300, one gives 30. At 0 the radius is left alone and only the
        // switch below acts.
        if (auto* light = get_node_as<HolyLight>("HolyLight")) light->set_radius(amount * RADIUS_PER_UNIT);
    } else if (is_active) {
        // Only an active light is switched off: at 0 a switch-on would be refused anyway.
        activate_light();
    }
    if (HUD* h = hud()) h->set_light(amount);
}

void LightControl::on_light_timer() {
    // Switching off leaves LightTimer running; its next timeout arrives here, stops it and takes
    // no unit.
    if (!is_active) {
        if (auto* t = get_node_as<engine::Timer>("LightTimer")) t->stop();
        return;
    }
    amount = std::max(0, amount - 1);
    set_light();
}

void LightControl::on_refill_timer() {
    // At 9 this tick makes it 10; the timer stops only on the tick after that, when nothing is
    // left to add.
    if (amount < MAX_AMOUNT) {
        ++amount;
        set_light();
    } else if (auto* t = get_node_as<engine::Timer>("RefillTimer")) {
        t->stop();
    }
}

bool LightControl::refresh_light() {
    if (amount >= MAX_AMOUNT) return false;
    amount = MAX_AMOUNT;
    set_light();
    return true;
}

bool LightControl::can_shoot_light(int n) {
    if (amount <= 0) return false;
    // A shot dearer than the rest is still granted: with 3 left and n = 5 the amount becomes 0 and
    // the result is true.
    amount = std::max(0, amount - n);
    set_light();
    return true;
}

void LightControl::set_softpause(bool on) {
    if (auto* t = get_node_as<engine::Timer>("LightTimer")) t->set_paused(on);
    if (auto* t = get_node_as<engine::Timer>("RefillTimer")) t->set_paused(on);
}

}  // namespace game
