/*
 * Shows health as petals, with a loose petal animated for each step between the old count and the
 * new one. set_health stores the target and starts a coroutine only if none is running; the
 * coroutine walks a local count towards target_. Both rely on animating_, set when the sequence
 * begins and cleared once it has caught up. The flower's frame doubles as stored state, since
 * shown() reads the starting count back from it.
 */
#include "game/global/UI/Hud/HealthCounter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/signal_names.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"

namespace game {

VREGISTER(HealthCounter)

namespace {
constexpr const char* FLOWER = "Flower";
constexpr const char* PETAL = "Flower/Petal";
constexpr const char* PETAL_ANIMATION = "Flower/Petal/AnimationPlayer";
constexpr const char* FLOWER_ANIMATION = "Flower/AnimationPlayer";
constexpr const char* ROCK = "Rock";
}  // namespace

void HealthCounter::bind(engine::ClassBuilder<HealthCounter>& b) {
    b.method("set_health", &HealthCounter::set_health);
}

HealthCounter::HealthCounter() { set_name("Health"); }

void HealthCounter::_ready() {
    if (Config* config = Config::try_get())
        config->connect(names::CONFIG_CHANGED, this, &HealthCounter::on_config_changed);
    on_config_changed();
    // Takes the scene's own frame as the first target, so target() agrees with the flower before
    // set_health is called.
    target_ = shown();
}

// Only visibility changes here, so the count goes on being tracked behind the rock. Without a
// Config the flower is shown.
void HealthCounter::on_config_changed() {
    Config* config = Config::try_get();
    const bool invincible = config && config->get_setting("accessibility", "invincible", false).to_bool();
    if (auto* flower = get_node_as<engine::CanvasItem>(FLOWER)) flower->set_visible(!invincible);
    if (auto* rock = get_node_as<engine::CanvasItem>(ROCK)) rock->set_visible(invincible);
}

// Petals lie in three rings of four, 90 degrees apart, and the integer divisions shift each ring:
// petal 0 is at 0, petal 4 at 405 - 360 = 45, petal 8 at 720 + 90 - 112.5 = 697.5, which gives
// 337.5.
double HealthCounter::petal_angle(int k) {
    const double a = k * 90.0 + (k / 4) * 45.0 - (k / 8) * 112.5;
    return std::fmod(a, 360.0);
}

int HealthCounter::shown() const {
    auto* flower = get_node_as<engine::Sprite>(FLOWER);
    return flower ? flower->get_frame() : 0;
}

void HealthCounter::show_count(int count) {
    if (auto* flower = get_node_as<engine::Sprite>(FLOWER)) flower->set_frame(std::clamp(count, 0, MAX_PETALS));
}

void HealthCounter::set_health(int new_health) {
    // Below 0 counts as 0; the flower has no frame above 12.
    target_ = std::clamp(new_health, 0, MAX_PETALS);
    if (!animating_) start(petal_sequence());
}

engine::Task<void> HealthCounter::petal_sequence() {
    animating_ = true;
    auto* petal = get_node_as<engine::Sprite>(PETAL);
    auto* anim = get_node_as<engine::AnimationPlayer>(PETAL_ANIMATION);
    // Without the petal or its animation the loop never waits and reaches the target in one go.
    const bool can_animate = petal && anim && anim->has_animation("show_petal");
    int c = shown();
    // The target is read again after every petal: a later call changes where this ends.
    while (c != target_) {
        const bool losing = c > target_;
        // A loss counts down before the animation and a gain counts up after it, so 5 to 4 and 4
        // to 5 both turn petal 4.
        if (losing) --c;
        if (can_animate) {
            petal->set_rotation_degrees(petal_angle(c));
            petal->set_modulate(engine::Color(1, 1, 1, 1));
            if (losing) {
                anim->play_backwards("show_petal");
            } else {
                anim->play("show_petal");
            }
            co_await engine::wait_signal(anim, engine::scene::signals::ANIMATION_FINISHED);
        }
        if (!losing) ++c;
        show_count(target_);
    }
    if (petal) petal->set_modulate(engine::Color(1, 1, 1, 0));
    show_count(target_);
    animating_ = false;
    if (auto* flower_anim = get_node_as<engine::AnimationPlayer>(FLOWER_ANIMATION)) {
        // Exactly 1 selects "low_health"; 0 gets "idle" just like 2 to 12.
        const char* name = target_ == 1 ? "low_health" : "idle";
        if (flower_anim->has_animation(name)) flower_anim->play(name);
    }
}

}  // namespace game
