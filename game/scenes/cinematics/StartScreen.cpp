#include "game/scenes/cinematics/StartScreen.hpp"

#include "game/global/Effects.hpp"

namespace game {

VREGISTER(StartScreen)

void StartScreen::_ready() {
    if (Effects* fx = Effects::instance()) {
        fx->show_painting(false);
        fx->transition_out(Effects::SLOW);
    }
}

}  // namespace game
