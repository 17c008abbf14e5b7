#include "game/global/UI/Hud/HUD.hpp"

namespace game {

VREGISTER(HUD)

void HUD::bind(engine::ClassBuilder<HUD>& b) {
    b.signal(OBJECT_RETRIEVED, {"object"});
    b.signal(LIGHT_CHANGED);
}

}  // namespace game
