#include "game/scenes/cinematics/IntroStandIn.hpp"

#include "game/global/Effects.hpp"

namespace game {

VREGISTER(IntroStandIn)

void IntroStandIn::_ready() {
    if (Effects* fx = Effects::try_get()) fx->transition_out(Effects::SLOW);
}

}  // namespace game
