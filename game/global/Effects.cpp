/*
 * Drives the screen-wide effects by playing animations on nodes of the Effects scene, and carries
 * the story event signals. Nodes are looked up by path at each use; play() logs a missing one once
 * and returns false, and wait_end() then waits a single frame so that a sequence does not hang.
 * Transitions are coroutines that end by emitting their finished signal. current_adjustment is
 * shared state, written into animation keys just before they play. Colour mapping advances in
 * _process(), and the hit stop runs on a tween of time_scale.
 */
#include "game/global/Effects.hpp"

#include <algorithm>

#include "engine/canvas/node2d.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/os.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/tween.hpp"
#include "game/global/Config.hpp"
#include "game/global/EffectsCache.hpp"
#include "game/global/EffectsEnvironment.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/Singletons.hpp"

namespace game {

using engine::Array;
using engine::Variant;

namespace {

// Used both to start the fall and to recognise it as the current animation in elevator_out() and
// set_teleport_positions(). The texts must match the animation names in the scene.
const char* FALL_DOWN = "transitionFall_down";
const char* FALL_UP = "transitionFall_up";
}  // namespace

VREGISTER(Effects)

void Effects::bind(engine::ClassBuilder<Effects>& b) {
    // The classes of the Effects scene come with it, so that whoever registers Effects can
    // load that scene; the effects it spawns and warms up are registered with the game's
    // other classes (register_game_types).
    EffectsEnvironment::static_class_info();
    EffectsCache::static_class_info();
    b.field("softpause_active", &Effects::softpause_active);
    b.property_ro("current_adjustment", &Effects::get_current_adjustment);
    b.field("color_map_lerp", &Effects::color_map_lerp);
    b.property("gradientInitial", &Effects::get_gradient_initial, &Effects::set_gradient_initial);
    b.property("gradientRain0", &Effects::get_gradient_rain0, &Effects::set_gradient_rain0);
    b.property("gradientRain1", &Effects::get_gradient_rain1, &Effects::set_gradient_rain1);
    b.property("gradientRain2", &Effects::get_gradient_rain2, &Effects::set_gradient_rain2);
    // More than a convenience for scripts: micro_slowdown() tweens this property by its name, so
    // renaming it here would break the hit stop.
    b.property("time_scale", &Effects::get_time_scale, &Effects::set_time_scale);
    // The default lets a caller trigger an event by its name alone.
    b.method("trigger_event", &Effects::trigger_event_bound, {Variant()});
    b.method("finish_event", &Effects::finish_event_bound);
    b.method("set_softpause", &Effects::set_softpause);
    b.method("micro_softpause", &Effects::micro_softpause, {Variant(1.0)});
    b.method("transition_in", &Effects::transition_in_bound, {Variant(int64_t(REGULAR))});
    b.method("transition_out", &Effects::transition_out_bound, {Variant(int64_t(REGULAR))});
    b.method("show_borders", &Effects::show_borders);
    b.method("show_painting", &Effects::show_painting);
    b.method("flash_color", &Effects::flash_color_bound, {Variant(engine::Color(1, 1, 1, 1)), Variant(int64_t(1))});
    b.method("change_adjustment", &Effects::change_adjustment, {Variant(default_adjustment())});
    b.method("flash_adjustment", &Effects::flash_adjustment, {Variant(default_adjustment())});
    b.method("set_glow", &Effects::set_glow);
    b.method("reset", &Effects::reset);
    b.method("flash_pixels", &Effects::flash_pixels);
    b.method("change_color_mapping", &Effects::change_color_mapping_bound);
    b.method("micro_slowdown", &Effects::micro_slowdown, {Variant(1.0), Variant(0.4)});
    b.method("drop_splash", &Effects::drop_splash_bound);
    b.method("drop_shockwave", &Effects::drop_shockwave_bound);
    b.method("set_teleport_positions", &Effects::set_teleport_positions);
    b.signal(EVENT_TRIGGERED, {"name", "args"});
    b.signal(EVENT_FINISHED, {"name"});
    b.signal(TRANSITION_IN_FINISHED);
    b.signal(TRANSITION_OUT_FINISHED);
}

// One number for each of the three tracks that write_adjustment_keys() fills. A new array is made
// per call, so no caller can alter the default of another.
Array Effects::default_adjustment() {
    Array a;
    a.push_back(1.0);
    a.push_back(1.0);
    a.push_back(1.0);
    return a;
}

Effects::Effects() : current_adjustment(default_adjustment()) {
    set_name(names::EFFECTS);
    set_layer(LAYER);
    // Keeps transitions and waits running while the tree is paused.
    set_pause_mode(engine::PauseMode::PROCESS);
}

Effects::~Effects() { Singletons::remove(*this); }

Effects& Effects::get() {
    return Singletons::expect<Effects>(
        "Effects::get() before the singletons were added; use Effects::try_get() where it may be absent");
}

Effects* Effects::try_get() { return Singletons::find<Effects>(); }

std::unique_ptr<Effects> Effects::create() {
    // Registered first, because loading the scene has to make an Effects node from its class.
    static_class_info();
    if (auto scene = engine::PackedScene::load(SCENE_PATH)) {
        if (auto fx = scene->instance_as<Effects>()) return fx;
        engine::log::error(std::string("Effects: the scene ") + SCENE_PATH + " does not make an Effects node");
    } else {
        engine::log::error(std::string("Effects: the scene ") + SCENE_PATH + " cannot be loaded");
    }
    // A bare node without children: the event signals and the soft pause still work, while each
    // effect that needs a scene node reports it missing. Callers therefore never receive null.
    return std::make_unique<Effects>();
}

void Effects::_ready() {
    // The per-frame step runs only while a colour-grading change is under way.
    set_process(false);
    // Top level detaches the plane from its parent's transform, so its position is taken as given
    // in set_teleport_positions().
    if (auto* plane = get_node_as<engine::CanvasItem>(PAPER_PLANE)) plane->set_as_toplevel(true);
    // Hidden here whatever state the scene was saved in, so that no overlay covers the picture at
    // the start.
    for (const char* overlay : {FLASH_COLOR, PIXEL_SHADER})
        if (auto* item = get_node_as<engine::CanvasItem>(overlay)) item->hide();
    if (EffectsEnvironment* env = get_environment_node()) {
        env->set_adjustment_enabled(true);
        env->set_color_correction(gradientInitial);
    }
}

// Only an active tween is undone. A time scale that something else has set while no hit stop runs
// is left alone.
void Effects::_exit_tree() {
    // A hit stop cut short must not leave the game slowed down.
    if (auto* tween = get_node_as<engine::Tween>(SLOWDOWN); tween && tween->is_active()) {
        tween->stop_all();
        set_time_scale(1.0);
    }
}

EffectsEnvironment* Effects::get_environment_node() const { return get_node_as<EffectsEnvironment>(ENVIRONMENT); }

EffectsCache* Effects::get_effects_cache() const { return get_node_as<EffectsCache>(EFFECTS_CACHE); }

// A path may name the player itself or a node that holds one as its child "AnimationPlayer".
// Callers can thus use the same path for the node and for its animations.
engine::AnimationPlayer* Effects::player_of(const std::string& node_path) const {
    if (auto* p = get_node_as<engine::AnimationPlayer>(node_path)) return p;
    return get_node_as<engine::AnimationPlayer>(node_path + "/AnimationPlayer");
}

void Effects::report_missing(const std::string& what) {
    // insert() tells whether the text is new, so each missing thing is logged once and not at
    // every attempt to play it.
    if (reported_.insert(what).second) engine::log::error("Effects: the scene has no " + what);
}

// ---------------------------------------------------------------- story event bus

void Effects::trigger_event(const std::string& name, const Variant& args) {
    Helper::debug_output("event triggered: " + name, 2);
    // Handlers are called from within this emission, before the firer has begun to wait. That is
    // why a handler must itself wait at least once before it calls finish_event().
    emit_signal(EVENT_TRIGGERED, name, args);
}

void Effects::finish_event(const std::string& name) {
    Helper::debug_output("event finished: " + name, 2);
    // The check only logs and only in debug builds; the signal goes out in either case. With three
    // connections of which two are named waits, one plain listener remains and nothing is
    // reported. With two named waits for another event and no other connection, the plain count is
    // 0 and the finish is reported.
    if (engine::os::is_debug_build()) {
        // Every connection to the signal but those of the named waits is a plain wait (or a
        // listener); with none of them and no named wait for this event, the finish is lost.
        const int plain = get_connection_count(EVENT_FINISHED) - named_wait_total_;
        if (plain <= 0 && get_named_waits(name) == 0)
            engine::log::error("Effects: the event " + name +
                               " finished while nobody waits for it; a handler finishes only after its first wait, "
                               "and the firer waits right after trigger_event");
    }
    emit_signal(EVENT_FINISHED, name);
}

// Counts a wait for as long as this object lives. The count per name and the total must move
// together, because finish_event() subtracts the total from the number of connections.
Effects::NamedWait::NamedWait(Effects& b, std::string event) : bus(&b), name(std::move(event)) {
    ++b.named_waits_[name];
    ++b.named_wait_total_;
}

Effects::NamedWait::~NamedWait() {
    // A waiting coroutine may be destroyed after the Effects node, in which case there are no
    // counts left to correct.
    Effects* b = bus.get();
    if (!b) return;
    auto it = b->named_waits_.find(name);
    // The entry goes with its last wait, so the map holds only names that somebody is waiting for.
    if (it != b->named_waits_.end() && --it->second <= 0) b->named_waits_.erase(it);
    --b->named_wait_total_;
}

// The name is taken by value because the coroutine outlives the call. The counter lives in the
// coroutine's frame, so a wait that is dropped halfway is uncounted as well.
engine::Task<void> Effects::wait_event_finished(std::string name) {
    NamedWait counted(*this, name);
    for (;;) {
        // One signal serves all events, so the end of another event also wakes this wait; the loop
        // then waits again until the name matches.
        engine::VariantList args = co_await engine::wait_signal(*this, EVENT_FINISHED);
        if (!args.empty() && args[0].to_string() == name) co_return;
    }
}

int Effects::get_named_waits(const std::string& name) const {
    auto it = named_waits_.find(name);
    return it == named_waits_.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- soft pause

void Effects::set_softpause(bool on) {
    // Set before the group is called, so a member that reads the flag in its handler sees the new
    // state. Outside a tree only the flag changes.
    softpause_active = on;
    if (engine::SceneTree* tree = get_tree()) tree->call_group(GROUP_SOFTPAUSE, "set_softpause", {Variant(on)});
}

// Returns without waiting for the pause to end; the coroutine lifts it after `time` seconds.
void Effects::micro_softpause(double time) { start(micro_softpause_sequence(time)); }

engine::Task<void> Effects::micro_softpause_sequence(double time) {
    set_softpause(true);
    co_await engine::wait_seconds(time);
    set_softpause(false);
}

// ---------------------------------------------------------------- animation helpers

bool Effects::play(const std::string& node_path, const std::string& anim, bool backwards) {
    // Returns whether an animation was really started. Callers that wait hand this on to
    // wait_end().
    engine::AnimationPlayer* p = player_of(node_path);
    if (!p) {
        report_missing("animation player at " + node_path);
        return false;
    }
    if (!p->has_animation(anim)) {
        report_missing("animation \"" + anim + "\" at " + node_path);
        return false;
    }
    if (backwards) p->play_backwards(anim);
    else p->play(anim);
    return true;
}

// Without a started animation no finished signal would come, and the caller would wait forever.
// The single frame also keeps a transition's finished signal from being emitted within the very
// call that began it.
engine::Task<void> Effects::wait_end(const std::string& node_path, bool played) {
    engine::AnimationPlayer* p = played ? player_of(node_path) : nullptr;
    if (p) co_await engine::wait_signal(p, engine::scene::signals::ANIMATION_FINISHED);
    else co_await engine::wait_frames(1);
}

// Writes values[0], values[1] and values[2] into the given key of tracks 0, 1 and 2. The animation
// object itself is changed, so the values stay until the next write, and callers write again
// before each play.
void Effects::write_adjustment_keys(const std::string& node_path, const std::string& anim, int key,
                                    const Array& values) {
    engine::AnimationPlayer* p = player_of(node_path);
    std::shared_ptr<engine::Animation> a = p ? p->get_animation(anim) : nullptr;
    if (!a) return;  // play() names what is missing
    // A shorter array fills only its own tracks, and values beyond the third are ignored.
    for (int track = 0; track < 3 && track < int(values.size()); ++track) {
        if (track >= a->get_track_count() || key >= a->track_get_key_count(track)) {
            report_missing("key " + std::to_string(key) + " of track " + std::to_string(track) + " of \"" + anim +
                           "\"");
            // A track without that key is reported and skipped, and the remaining tracks are still
            // written.
            continue;
        }
        a->track_set_key_value(track, key, values[track]);
    }
}

// ---------------------------------------------------------------- transitions

void Effects::transition_in(int kind) { start(transition_in_sequence(kind)); }

void Effects::transition_out(int kind) { start(transition_out_sequence(kind)); }

engine::Task<void> Effects::transition_in_sequence(int kind) {
    switch (kind) {
        case TELEPORT: {
            bool played = play(TELEPORT_NODE, "transitionIn");
            // Played alongside and not waited for; the end of the teleport animation alone decides
            // when the transition is over.
            play(PAPER_PLANE, "fly");
            co_await wait_end(TELEPORT_NODE, played);
            break;
        }
        case ELEVATOR_DOWN: co_await elevator_in("transitionIn_down", FALL_DOWN); break;
        case ELEVATOR_UP: co_await elevator_in("transitionIn_up", FALL_UP); break;
        case SLOW: co_await wait_end(ENVIRONMENT_PLAYER, play(ENVIRONMENT_PLAYER, "transitionIn_slow")); break;
        case GLOW: {
            bool played = play(GLOW_PLAYER, "transitionIn_glow");
            // Without a Music singleton the transition runs silently.
            if (Music* m = Music::try_get()) m->play_sample(GLOW_SAMPLE);
            co_await wait_end(GLOW_PLAYER, played);
            break;
        }
        case PIXEL: co_await wait_end(PIXEL_SHADER, play(PIXEL_SHADER, "transition_in")); break;
        default:  // REGULAR, both dandelion kinds and any other value
            co_await wait_end(ENVIRONMENT_PLAYER, play(ENVIRONMENT_PLAYER, "transitionIn"));
            break;
    }
    // Reached for every kind, even when the animation was missing, so whoever waits for the signal
    // is released.
    emit_signal(TRANSITION_IN_FINISHED);
}

engine::Task<void> Effects::transition_out_sequence(int kind) {
    switch (kind) {
        case TELEPORT: co_await wait_end(TELEPORT_NODE, play(TELEPORT_NODE, "transitionOut")); break;
        case ELEVATOR_DOWN: co_await elevator_out(FALL_DOWN, "transitionOut_down"); break;
        case ELEVATOR_UP: co_await elevator_out(FALL_UP, "transitionOut_up"); break;
        case SLOW:
            // The first key is set to the adjustment in force, replacing the values saved with the
            // scene. The default branch does the same, and change_adjustment() depends on that to
            // bring in new values.
            write_adjustment_keys(ENVIRONMENT_PLAYER, "transitionOut_slow", 0, current_adjustment);
            co_await wait_end(ENVIRONMENT_PLAYER, play(ENVIRONMENT_PLAYER, "transitionOut_slow"));
            break;
        case GLOW: co_await wait_end(GLOW_PLAYER, play(GLOW_PLAYER, "transitionOut_glow")); break;
        case PIXEL: co_await wait_end(PIXEL_SHADER, play(PIXEL_SHADER, "transition_out")); break;
        default:
            write_adjustment_keys(ENVIRONMENT_PLAYER, "transitionOut", 0, current_adjustment);
            co_await wait_end(ENVIRONMENT_PLAYER, play(ENVIRONMENT_PLAYER, "transitionOut"));
            break;
    }
    emit_signal(TRANSITION_OUT_FINISHED);
}

// The result of the first play() is kept for the wait further down, since other animations are
// started on other nodes in between.
engine::Task<void> Effects::elevator_in(const char* in_anim, const char* fall_anim) {
    bool played = play(ELEVATOR, in_anim);
    if (auto* hair = get_node_as<engine::Sprite>(std::string(VESSA_DUMMY) + "/Hair")) {
        Array switches;
        // Without a Save singleton, a "quests" section or its "rainbowcolor" entry the list stays
        // empty, and the hair texture is chosen for the empty list.
        if (Save* save = Save::try_get())
            switches = save->SAVEDATA.get("quests", engine::Dictionary())
                           .to_dictionary()
                           .get("rainbowcolor", Array())
                           .to_array();
        hair->set_texture_path(std::string(HAIR_TEXTURE_PREFIX) + Helper::get_color_string(switches) + ".png");
    }
    play(VESSA_DUMMY, "fall_loop");
    co_await wait_end(ELEVATOR, played);
    // The fall plays on while the world loads the room below or above; the uncovering waits
    // for its end.
    play(ELEVATOR, fall_anim);
}

engine::Task<void> Effects::elevator_out(const char* fall_anim, const char* out_anim) {
    engine::AnimationPlayer* p = player_of(ELEVATOR);
    // Waits only if this very fall is still playing. If it has already ended, its finished signal
    // is gone and waiting for it would never return; a different current animation is simply
    // replaced.
    if (p && p->is_playing() && p->get_current_animation() == fall_anim)
        co_await engine::wait_signal(p, engine::scene::signals::ANIMATION_FINISHED);
    co_await wait_end(ELEVATOR, play(ELEVATOR, out_anim));
    // Ends the "fall_loop" that elevator_in() started on the dummy and left running.
    if (engine::AnimationPlayer* dummy = player_of(VESSA_DUMMY)) dummy->stop();
}

// ---------------------------------------------------------------- screen effects

void Effects::show_borders(bool show) { play(BORDERS, "show_borders", !show); }

void Effects::show_painting(bool show) {
    // With the effect disabled neither "show" nor "hide" is played. Without a Config singleton the
    // effect counts as enabled.
    if (Config* config = Config::try_get())
        if (config->get_setting(names::DISPLAY, "disable_paint_effect", false).to_bool()) return;
    play(PAINTING, show ? "show" : "hide");
}

void Effects::flash_color(engine::Color color, int amount) {
    // The colour goes into the first key of the animation before it starts, so each flash begins
    // with the requested colour.
    engine::AnimationPlayer* p = player_of(FLASH_COLOR);
    if (std::shared_ptr<engine::Animation> a = p ? p->get_animation("flash") : nullptr;
        a && a->get_track_count() > 0 && a->track_get_key_count(0) > 0)
        a->track_set_key_value(0, 0, color);
    // play() succeeds only if it found the same player, so `p` is not null in the loop below.
    if (!play(FLASH_COLOR, "flash")) return;
    // Starts at 1 because the first flash is already playing: an amount of 3 plays one and queues
    // two. An amount of 1 or less still flashes once.
    for (int i = 1; i < amount; ++i) {
        if (auto* overlay = get_node_as<engine::CanvasItem>(FLASH_COLOR)) overlay->set_modulate(color);
        p->queue("flash");
    }
}

void Effects::change_adjustment(const Array& adjustment) {
    // A copy, since arrays are shared: a caller that later edits its own array must not alter the
    // adjustment in force.
    current_adjustment = adjustment.duplicate();
    // The regular transition brings the new values in, so TRANSITION_OUT_FINISHED is emitted at
    // its end as well. Code waiting for that signal can be woken by an adjustment change or by
    // reset().
    transition_out(REGULAR);
}

void Effects::flash_adjustment(const Array& adjustment) {
    // Key 0 takes the flash values and key 1 the adjustment in force, so the picture returns to
    // where it was. current_adjustment itself does not change.
    write_adjustment_keys(ENVIRONMENT_PLAYER, "flash", 0, adjustment);
    write_adjustment_keys(ENVIRONMENT_PLAYER, "flash", 1, current_adjustment);
    play(ENVIRONMENT_PLAYER, "flash");
}

void Effects::set_glow(bool on) {
    if (EffectsEnvironment* env = get_environment_node()) env->set_glow_enabled(on);
    else report_missing(ENVIRONMENT);
}

void Effects::reset() {
    change_adjustment(default_adjustment());
    show_painting(false);
}

void Effects::flash_pixels() { play(PIXEL_SHADER, "flicker"); }

// Only chooses the target and restarts the clock; _process() does the blending. Ids 0 and 1 share
// one gradient.
void Effects::change_color_mapping(int id) {
    switch (id) {
        case 0:
        case 1: color_map = gradientRain0; break;
        case 2: color_map = gradientRain1; break;
        case 3: color_map = gradientRain2; break;
        default: break;  // keeps the previous target
    }
    // Restarting during a change causes no jump, because the blend goes on from the gradient's
    // present colours.
    color_map_lerp = 0.0;
    set_process(true);
}

void Effects::_process(double delta) {
    // Tested before the step, so the frame that reaches 1.0 still applies its colours and the next
    // one switches processing off.
    if (color_map_lerp >= 1.0) {
        set_process(false);
        return;
    }
    // Counted before the nodes are checked, so processing stops in time even when there is no
    // gradient to change. At 60 frames per second a step is 1/240, about 0.0042.
    color_map_lerp += delta / COLOR_MAP_SECONDS;
    EffectsEnvironment* env = get_environment_node();
    std::shared_ptr<engine::Gradient> grading = env ? env->get_color_correction() : nullptr;
    if (!grading || !color_map) return;
    // Each frame moves from where the gradient is now, by a factor that grows: the picture
    // nears the target quickly at first and has reached it well before the 4 s are up.
    // Points beyond the third are never touched.
    const float w = float(std::min(color_map_lerp, 1.0));
    // The factor applies to the distance still left, so the steps multiply: at 60 frames per
    // second less than a thousandth of the way remains after one second. The cap at 1.0 makes the
    // last step land on the target and not beyond it. The shorter of the two gradients limits the
    // number of points.
    for (int i = 0; i < 3 && i < grading->get_point_count() && i < color_map->get_point_count(); ++i) {
        grading->set_color(i, grading->get_color(i).lerp(color_map->get_color(i), w));
        grading->set_offset(i, engine::math::lerp(grading->get_offset(i), color_map->get_offset(i), w));
    }
}

double Effects::get_time_scale() const {
    engine::Engine* e = engine::Engine::try_get();
    // Without an engine object time runs at normal speed, and set_time_scale() does nothing.
    return e ? e->get_time_scale() : 1.0;
}

void Effects::set_time_scale(double scale) {
    if (engine::Engine* e = engine::Engine::try_get()) e->set_time_scale(scale);
}

void Effects::micro_slowdown(double time, double speed) {
    auto* tween = get_node_as<engine::Tween>(SLOWDOWN);
    if (!tween) {
        report_missing(SLOWDOWN);
        return;
    }
    // The last call wins: its ramps replace whatever an earlier hit stop had left to run.
    tween->stop_all();
    // With the defaults, time 1.0 and speed 0.4, the scale falls from 1.0 to 0.4 within 0.25 s and
    // is held there until 1.25 s. The second ramp then takes 0.3 s, so normal speed is back at
    // 1.55 s, measured in the tween's time.
    tween->interpolate_property(this, "time_scale", 1.0, speed, time * 0.25, engine::Trans::LINEAR,
                                engine::Ease::IN_OUT);
    tween->interpolate_property(this, "time_scale", speed, 1.0, 0.3, engine::Trans::LINEAR, engine::Ease::IN_OUT,
                                time * 1.25);
    tween->start();
}

// Returns null after logging when the parent is missing or the scene cannot be made, and the drop
// methods pass that null on to their callers.
engine::Node* Effects::spawn_effect(const char* scene_path, engine::Vector2 position, engine::Node* parent) {
    if (!parent) {
        engine::log::error(std::string("Effects: ") + scene_path + " needs a parent");
        return nullptr;
    }
    auto scene = engine::PackedScene::load(scene_path);
    std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
    if (!node) {
        engine::log::error(std::string("Effects: the effect ") + scene_path + " cannot be made");
        return nullptr;
    }
    // The parent owns the effect from here on; the pointer returned is only borrowed and must not
    // be deleted by the caller.
    engine::Node* effect = parent->add_child(std::move(node));
    // Set after the node has its parent, because a global position is converted through the
    // parent's transform.
    effect->set("global_position", position);
    return effect;
}

engine::Node* Effects::drop_splash(engine::Vector2 direction, engine::Vector2 position, engine::Node* parent) {
    engine::Node* effect = spawn_effect(SPLASH_SCENE, position, parent);
    if (!effect) return nullptr;
    if (auto* item = dynamic_cast<engine::CanvasItem*>(effect)) item->set_draw_behind_parent(true);
    // Called last, when the effect is already in its parent and in place. A scene without
    // "activate" is still returned, just not started.
    effect->call_if_exists("activate", true, direction);
    return effect;
}

engine::Node* Effects::drop_shockwave(engine::Vector2 position, engine::Node* parent) {
    engine::Node* effect = spawn_effect(SHOCKWAVE_SCENE, position, parent);
    if (!effect) return nullptr;
    // Drawn above items with a lower z index, where the splash goes behind its parent.
    if (auto* item = dynamic_cast<engine::CanvasItem*>(effect)) item->set_z_index(10);
    effect->call_if_exists("activate", true);
    return effect;
}

void Effects::set_teleport_positions(engine::Vector2 from) {
    // The plane jumps to the new position at once; only the elevator may glide there.
    if (auto* plane = get_node_as<engine::Node2D>(PAPER_PLANE)) plane->set_position(from);
    auto* elevator = get_node_as<engine::Node2D>(ELEVATOR);
    if (!elevator) return;
    engine::AnimationPlayer* p = player_of(ELEVATOR);
    const std::string current = p ? p->get_current_animation() : std::string();
    auto* tween = get_node_as<engine::Tween>(ELEVATOR_TWEEN);
    // While a fall is the current animation the elevator glides from where it is to `from` over 2
    // seconds, so that no jump is seen. In other states, or without the tween node, it is placed
    // directly.
    if ((current == FALL_DOWN || current == FALL_UP) && tween) {
        tween->interpolate_property(elevator, "position", elevator->get_position(), from, 2.0, engine::Trans::SINE,
                                    engine::Ease::IN_OUT);
        tween->start();
    } else {
        elevator->set_position(from);
    }
}

}  // namespace game
