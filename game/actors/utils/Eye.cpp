/*
 * Drives an eye sprite that opens and closes with one animation and whose pupil slides toward the
 * player. The state string guards open, open_half and close, so repeating a call does nothing, and
 * it changes even when the animation is missing. While the timer runs, each timeout passes the
 * offset to the player to look_to, which turns it into a clamped pupil position and tweens there.
 */
#include "game/actors/utils/Eye.hpp"

#include "engine/scene/signal_names.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(Eye)

namespace {
constexpr const char* PUPIL = "Pupil";
constexpr const char* EYE_TIMER = "EyeTimer";
constexpr const char* TWEEN = "Tween";
}  // namespace

void Eye::bind(engine::ClassBuilder<Eye>& b) {
    b.field("version", &Eye::version);
    b.field("track_player", &Eye::track_player);
    b.field("auto_open", &Eye::auto_open);
    b.field("state", &Eye::state);
    b.method("open", &Eye::open);
    b.method("open_half", &Eye::open_half);
    b.method("close", &Eye::close);
    b.method("roll", &Eye::roll);
    b.method("look_to", &Eye::look_to);
    b.method("_check_half", &Eye::_check_half);
}

Eye::Eye() { set_name("Eye"); }

double Eye::max_distance_of(const std::string& v) {
    return v == "Airship" || v == "CatSlugGod" || v == "Titan" ? SMALL_MAX_DISTANCE : MAX_DISTANCE;
}

// Scales the direction, then shortens it only if it exceeds the limit: a scaled (6, 8) with limit
// 5 becomes (3, 4), while (1, 2) stays.
engine::Vector2 Eye::look_target(engine::Vector2 direction, double limit) {
    const engine::Vector2 t = direction * LOOK_SCALE;
    return t.length() > limit ? t.normalized() * limit : t;
}

void Eye::_ready() {
    // Eye and pupil share one image chosen by version, so version has to be set before the node is
    // ready.
    const std::string path = "actors/utils/assets/Eye_" + version + ".png";
    if (auto texture = engine::Texture::load(path)) {
        set_texture(texture);
        if (auto* pupil = get_node_as<engine::Sprite>(PUPIL)) pupil->set_texture(texture);
    }
    max_distance = max_distance_of(version);
    if (auto* timer = get_node_as<engine::Timer>(EYE_TIMER))
        timer->connect(engine::scene::signals::TIMEOUT, this, &Eye::on_eye_timer);
    // Comes last because open may start the timer, whose handler is connected just above.
    if (auto_open) open();
}

void Eye::play(const char* name, bool backwards) {
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (!anim || !anim->has_animation(name)) return;
    if (backwards) {
        anim->play_backwards(name);
    } else {
        anim->play(name);
    }
}

void Eye::open() {
    if (state == "open") return;
    state = "open";
    play("open");
    if (track_player)
        if (auto* timer = get_node_as<engine::Timer>(EYE_TIMER)) timer->start();
}

void Eye::open_half() {
    if (state == "half_open") return;
    state = "half_open";
    play("open");
}

// Halts the shared opening animation partway. The state test lets a full open run on through the
// same call.
void Eye::_check_half() {
    if (state != "half_open") return;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer")) anim->stop(false);
}

void Eye::close() {
    if (state == "closed") return;
    state = "closed";
    play("open", true);
    if (auto* timer = get_node_as<engine::Timer>(EYE_TIMER)) timer->stop();
}

void Eye::roll() {
    if (state != "open") return;
    start(roll_sequence());
}

engine::Task<void> Eye::roll_sequence() {
    // The timer pauses so that no timeout tweens the pupil while the roll animation plays.
    if (auto* timer = get_node_as<engine::Timer>(EYE_TIMER)) timer->stop();
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation("roll")) {
        anim->play("roll");
        co_await engine::wait_signal(anim, engine::scene::signals::ANIMATION_FINISHED);
    }
    if (track_player)
        if (auto* timer = get_node_as<engine::Timer>(EYE_TIMER)) timer->start();
}

void Eye::look_to(engine::Vector2 direction) {
    auto* pupil = get_node_as<engine::Sprite>(PUPIL);
    if (!pupil) return;
    const engine::Vector2 target = look_target(direction, max_distance);
    auto* tween = get_node_as<engine::Tween>(TWEEN);
    if (!tween) {
        pupil->set_position(target);
        return;
    }
    // A running tween is dropped first; the new one starts at the pupil's present position, so a
    // change of target causes no jump.
    tween->stop_all();
    tween->interpolate_property(pupil, "position", pupil->get_position(), target, LOOK_SECONDS, engine::Trans::CUBIC,
                                engine::Ease::IN_OUT);
    tween->start();
}

void Eye::on_eye_timer() {
    WorldManager* wm = WorldManager::try_get();
    PLAYER* player = wm ? wm->get_player() : nullptr;
    // Without a registered player the pupil gets no new target.
    if (player) look_to(player->get_global_position() - get_global_position());
}

}  // namespace game
