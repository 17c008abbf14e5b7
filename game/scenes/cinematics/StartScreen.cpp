#include "game/scenes/cinematics/StartScreen.hpp"

#include "game/global/Effects.hpp"

namespace game {

VREGISTER(StartScreen)

void StartScreen::_ready() {
    if (Effects* fx = Effects::try_get()) {
        fx->show_painting(false);
        fx->transition_out(Effects::SLOW);
    }
}

}  // namespace game
