/*
 * Plays the intro as two coroutines with a guarded hand-over between them. opening() runs from
 * _ready, waits out the part that cannot be skipped, then enables skipping and starts the "drown"
 * animation. The end of that animation, the skip polled in _process, or a missing animation each
 * call _channge_scene, which starts change_sequence() once. The flags skip_enabled_ and changing_
 * are the state these paths share.
 */
#include "game/scenes/cinematics/Intro.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/label.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Music.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(Intro)

void Intro::bind(engine::ClassBuilder<Intro>& b) {
    // These methods are reachable by name, which is how the animation calls _drop_splash, so a
    // renamed string here breaks callers that still use the old spelling.
    b.method("_drop_splash", &Intro::_drop_splash);
    b.method("_channge_scene", &Intro::_channge_scene);
    b.method("_on_animation_finished", &Intro::on_animation_finished);
}

void Intro::_ready() {
    Effects* fx = Effects::try_get();
    if (fx) {
        fx->set_softpause(true);
        fx->set_glow(true);
    }
    // Interface input and skipping are both held back here; opening() gives them back together
    // after its wait.
    set_gui_input(false);
    skip_enabled_ = false;
    if (auto* l = get_node_as<engine::Label>(SAVE_TEXT)) l->set_text(engine::TranslationServer::tr("G_SAVEMESSAGE"));
    if (auto* l = get_node_as<engine::Label>(BELOW_LABEL)) l->set_text(engine::TranslationServer::tr("INTRO_TXT"));
    if (auto* anim = get_node_as<engine::AnimationPlayer>(ANIMATION))
        anim->connect(engine::scene::signals::ANIMATION_FINISHED, this, &Intro::on_animation_finished);
    start(opening());
}

engine::Task<void> Intro::opening() {
    Effects* fx = Effects::try_get();
    // The save-slot menu covered the screen.
    if (fx) fx->transition_out(Effects::SLOW);
    co_await engine::wait_seconds(*this, OPENING_SECONDS);
    // _channge_scene does not look at skip_enabled_, so a change may begin during the wait. Going
    // on would turn input and skipping back on and start the music in the middle of the change.
    if (changing_) co_return;
    skip_enabled_ = true;
    set_gui_input(true);
    if (fx) fx->transition_out(Effects::SLOW);
    if (Music* music = Music::try_get()) music->music_play(MUSIC);
    if (auto* water = get_node_as<engine::AudioStreamPlayer>(WATER_AUDIO)) water->play();
    auto* anim = get_node_as<engine::AnimationPlayer>(ANIMATION);
    // Without "drown" its finished signal would not arrive to end the intro, so the change is
    // asked for directly.
    if (anim && anim->has_animation(DROWN)) {
        anim->play(DROWN);
    } else {
        engine::log::error(std::string("Intro: no \"") + DROWN + "\" animation under " + ANIMATION +
                           " in the intro scene; the world opens at once");
        _channge_scene();
    }
}

void Intro::_process(double) {
    if (!skip_enabled_ || changing_ || !engine::Input::get().is_action_pressed("ui_cancel")) return;
    UIInterface* ui = UIInterface::try_get();
    engine::Node* skip = ui ? ui->Skip() : nullptr;
    // The skip meter is reached by method name, so a missing UI, Skip node or method simply means
    // no skip this frame.
    if (skip && skip->has_method("is_skip_active") && skip->call("is_skip_active").to_bool()) _channge_scene();
}

void Intro::on_animation_finished(std::string name) {
    // Other animations may finish on the same player without ending the intro.
    if (name == DROWN) _channge_scene();
}

void Intro::_drop_splash() {
    auto* figure = get_node_as<engine::Node2D>(FIGURE);
    Effects* fx = Effects::try_get();
    if (!figure || !fx) return;
    // Children of the figure, so at its origin.
    fx->drop_shockwave(engine::Vector2(), figure);
    fx->drop_splash(engine::Vector2(0, -1), engine::Vector2(), figure);
}

void Intro::_channge_scene() {
    if (changing_) return;
    // Set before the coroutine starts, so if "drown" ends while a skip is still fading out, the
    // second request returns at the check above.
    changing_ = true;
    start(change_sequence());
}

engine::Task<void> Intro::change_sequence() {
    set_gui_input(false);
    skip_enabled_ = false;
    // Tested before the fade, so a missing world leaves the picture visible instead of a covered
    // screen.
    if (!engine::ResourceLoader::exists(WORLD_SCENE)) {
        engine::log::error(std::string("Intro: the scene ") + WORLD_SCENE +
                           " is not in the game's data; the intro stays");
        co_return;
    }
    Effects* fx = Effects::try_get();
    if (fx) fx->transition_in(Effects::SLOW);
    if (Music* music = Music::try_get()) music->music_stop();
    // The world is swapped in only once the cover is complete; without Effects there is no such
    // signal to wait for.
    if (fx) co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    // Even without Effects this wait puts the change at least a frame later, outside the animation
    // callback or _process call that asked for it.
    co_await engine::wait_frames(1);
    get_tree()->change_scene(WORLD_SCENE);
}

void Intro::_exit_tree() {
    // The soft pause belongs to the intro and goes with it, however it is left: the world
    // starts without it (its own scenes take it again as they need it), and a soft pause left
    // on would keep the pause menu and the map from ever opening.
    if (Effects* fx = Effects::try_get()) fx->set_softpause(false);
    Super::_exit_tree();
}

void Intro::set_gui_input(bool on) {
    // The Gui flag means "disabled", hence the inversion. Outside a tree this does nothing.
    if (engine::SceneTree* tree = get_tree()) engine::Gui::of(tree)->set_disable_input(!on);
}

}  // namespace game
