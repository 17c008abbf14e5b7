#include "game/GameTypes.hpp"

#include "game/actors/effects/EffectTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/UI/UITypes.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"
#include "game/scenes/cinematics/IntroStandIn.hpp"
#include "game/scenes/cinematics/StartScreen.hpp"
#include "game/scenes/draw_collision_polygon.hpp"
#include "game/scenes/draw_collision_shape.hpp"

namespace game {

void register_game_types() {
    register_global_types();
    register_effect_types();
    register_ui_types();
    InitScreen::static_class_info();
    StartScreen::static_class_info();
    IntroStandIn::static_class_info();
    draw_collision_polygon::static_class_info();
    draw_collision_shape::static_class_info();
}

}  // namespace game
