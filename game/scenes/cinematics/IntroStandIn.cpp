/*
 * Shows its scene for a short time and then opens the world. The timer in play() and a key press
 * in _unhandled_input both start leave(), where leaving_ lets only the first one through.
 */
#include "game/scenes/cinematics/IntroStandIn.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(IntroStandIn)

void IntroStandIn::_ready() {
    if (Effects* fx = Effects::try_get()) fx->transition_out(Effects::SLOW);
    start(play());
}

engine::Task<void> IntroStandIn::play() {
    co_await engine::wait_seconds(*this, SHOW_SECONDS);
    start(leave());
}

void IntroStandIn::_unhandled_input(const engine::InputEvent& event) {
    if (event.is_action_pressed("ui_accept") || event.is_action_pressed("ui_cancel")) start(leave());
}

engine::Task<void> IntroStandIn::leave() {
    if (leaving_) co_return;
    // Set before the first wait, so a key press or the timer arriving during the fade ends at the
    // check above.
    leaving_ = true;
    // Checked before the fade, so the screen is not left covered when there is no world to show.
    if (!engine::ResourceLoader::exists(WORLD_SCENE)) {
        engine::log::error(std::string("Intro: the scene ") + WORLD_SCENE +
                           " is not in the game's data; the intro stays");
        co_return;
    }
    if (Effects* fx = Effects::try_get()) {
        fx->transition_in(Effects::SLOW);
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    }
    get_tree()->change_scene(WORLD_SCENE);
}

}  // namespace game
