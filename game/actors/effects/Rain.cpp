/*
 * Keeps one stored intensity from 0 to 3 that particles, sound, thunder and colour grading follow.
 * Timer steps, debug keys and room weather all go through set_rain_intensity, which stores the
 * value, announces it and starts a fade; fade_finished then switches off what the intensity
 * reached no longer needs. Room changes enter through set_environment, whose coroutine first sets
 * the indoor or outdoor look and then holds or frees the random cycle.
 */
#include "game/actors/effects/Rain.hpp"

#include <algorithm>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/os.hpp"
#include "engine/core/rng.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key.hpp"
#include "engine/render/particles2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "game/global/Effects.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(Rain)

void Rain::bind(engine::ClassBuilder<Rain>& b) {
    b.signal(world_names::WEATHER_CHANGED, {"intensity"});
    b.field("rain_intensity", &Rain::rain_intensity);
    b.method("set_environment", &Rain::set_environment_bound, {engine::Variant(), engine::Variant()});
    b.method("set_rain_intensity", &Rain::set_rain_intensity_bound, {int64_t(NONE), false});
    b.method("_on_IntensityTimer_timeout", &Rain::_on_IntensityTimer_timeout);
    b.method("_on_ThunderTimer_timeout", &Rain::_on_ThunderTimer_timeout);
}

Rain::Rain() { set_name("Rain"); }

engine::Particles2D* Rain::particles() const { return get_node_as<engine::Particles2D>("RainParticles"); }
engine::AudioStreamPlayer* Rain::audio() const { return get_node_as<engine::AudioStreamPlayer>("AudioRain"); }
engine::Timer* Rain::intensity_timer() const { return get_node_as<engine::Timer>("IntensityTimer"); }
engine::Timer* Rain::thunder_timer() const { return get_node_as<engine::Timer>("ThunderTimer"); }

void Rain::_ready() {
    if (auto* p = particles()) {
        p->set_visible(true);
        p->set_emitting(false);
    }
    if (auto* a = audio()) {
        a->stop();
        // The stream must loop: set_rain_intensity calls play() only when the intensity changes,
        // so a sound that ended would leave steady rain silent.
        if (a->get_stream()) a->get_stream()->set_loop(true);
    }
    if (auto* t = intensity_timer()) t->start();
    add_to_group(world_names::GROUP_ENVIRONMENT);
    set_process_unhandled_input(engine::os::is_debug_build());
}

bool Rain::world_is_outside() const {
    WorldManager* wm = WorldManager::try_get();
    World* world = wm ? wm->get_world() : nullptr;
    // Without a manager or a world the rain counts as outdoors.
    return world ? world->is_outside() : true;
}

void Rain::set_environment(bool is_outside, const engine::Variant& weather, engine::Node*) {
    start(environment_sequence(is_outside, weather));
}

// The weather is taken by value because the coroutine resumes a frame later, when the caller's
// reference may be gone.
engine::Task<void> Rain::environment_sequence(bool is_outside, engine::Variant weather) {
    co_await engine::wait_frames(1);
    Effects* fx = Effects::try_get();
    engine::Timer* thunder = thunder_timer();
    if (auto* p = particles()) p->set_visible(is_outside);
    if (auto* a = audio()) a->set_pitch_scale(is_outside ? PITCH_OUTSIDE : PITCH_INSIDE);
    // A storm already running is held or released here; one that begins indoors is paused in
    // set_rain_intensity.
    if (rain_intensity == STORM && thunder) thunder->set_paused(!is_outside);
    // Indoors the grading drops to 0 but rain_intensity stays, so going out again restores the
    // matching grading.
    if (fx) fx->change_color_mapping(is_outside ? rain_intensity : 0);

    engine::Timer* cycle = intensity_timer();
    const std::string w = weather.is_nil() ? std::string() : weather.to_string();
    if (w == "none") {
        if (cycle) cycle->set_paused(true);
        set_rain_intensity(NONE);
    } else if (w == "heavy") {
        if (cycle) cycle->set_paused(true);
        set_rain_intensity(HEAVY);
    } else if (cycle) {
        cycle->set_paused(false);
    }
}

void Rain::set_rain_intensity(int intensity, bool force) {
    // Clamped before the comparison and the table lookup: 7 becomes 3, which during a storm counts
    // as no change, and PARTICLE_AMOUNT is indexed only within its four entries.
    intensity = std::clamp(intensity, int(NONE), int(STORM));
    if (intensity == rain_intensity) return;
    Effects* fx = Effects::try_get();
    if (fx && fx->softpause_active && !force) return;
    rain_intensity = intensity;
    // Rain starts at once but ends late: for NONE, particles and sound run on until fade_finished,
    // so that they can fade out.
    if (intensity != NONE) {
        if (auto* p = particles()) p->set_emitting(true);
        if (auto* a = audio(); a && !a->is_playing()) a->play();
    }
    if (intensity == STORM)
        if (engine::Timer* thunder = thunder_timer()) {
            // Started even indoors and then paused, so that going outside only has to unpause it.
            thunder->start();
            thunder->set_paused(!world_is_outside());
        }
    emit_signal(world_names::WEATHER_CHANGED, int64_t(intensity));
    if (world_is_outside() && fx) fx->change_color_mapping(intensity);

    auto* tween = get_node_as<engine::Tween>("Tween");
    if (!tween) return;
    // Drops a fade still running; the new one begins at the current amount and volume, so nothing
    // jumps. For HEAVY the targets are 800 particles and 8 x 2 - 28 = -12 dB.
    tween->remove_all();
    if (auto* p = particles())
        tween->interpolate_property(p, "amount", int64_t(p->get_amount()), int64_t(PARTICLE_AMOUNT[intensity]),
                                    FADE_SECONDS);
    if (auto* a = audio())
        tween->interpolate_property(a, "volume_db", a->get_volume_db(), volume_db(intensity), FADE_SECONDS);
    tween->interpolate_fn(FADE_SECONDS, [this] { fade_finished(); });
    tween->start();
}

void Rain::fade_finished() {
    // The intensity at the end of the fade decides, whichever change started it.
    if (rain_intensity == NONE) {
        if (auto* p = particles()) p->set_emitting(false);
        if (auto* a = audio()) a->stop();
    }
    // Thunder can still strike while a storm fades; it is stopped only here.
    if (rain_intensity != STORM)
        if (engine::Timer* thunder = thunder_timer()) thunder->stop();
}

void Rain::_on_IntensityTimer_timeout() {
    engine::RandomNumberGenerator& rng = engine::rng::get(RNG_PURPOSE);
    // Of the remainders 0 to 4, 0 and 1 go up and the other three down, so the weather leans
    // towards dry. At NONE a step down is clamped and changes nothing.
    const int step = rng.randi() % 5 < 2 ? 1 : -1;
    set_rain_intensity(std::clamp(rain_intensity + step, int(NONE), int(STORM)));
    // The wait follows the intensity that results: from LIGHT, a step up to HEAVY waits 30 s, a
    // step down to NONE 90 s.
    if (engine::Timer* t = intensity_timer())
        t->start(rain_intensity == HEAVY || rain_intensity == STORM ? CYCLE_WET : CYCLE_DRY);
}

void Rain::_on_ThunderTimer_timeout() {
    Effects* fx = Effects::try_get();
    if (!(fx && fx->softpause_active))
        if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
            anim && anim->has_animation("thunder"))
            anim->play("thunder");
    // Rearmed with a fresh random wait even when a soft pause skipped the animation.
    if (engine::Timer* t = thunder_timer())
        t->start(engine::rng::get(RNG_PURPOSE).randf_range(THUNDER_MIN, THUNDER_MAX));
}

void Rain::_unhandled_input(const engine::InputEvent& event) {
    auto* key = dynamic_cast<const engine::InputEventKey*>(&event);
    if (!key || !key->pressed || key->is_echo()) return;
    if (key->keycode == engine::Key::K) set_rain_intensity(std::max(rain_intensity - 1, int(NONE)));
    if (key->keycode == engine::Key::L) set_rain_intensity(std::min(rain_intensity + 1, int(STORM)));
}

}  // namespace game
