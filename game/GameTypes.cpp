#include "game/GameTypes.hpp"

#include "game/actors/effects/EffectTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/UI/AchievementsList.hpp"
#include "game/global/UI/Cheats.hpp"
#include "game/global/UI/ITEM_LIST.hpp"
#include "game/global/UI/InputList.hpp"
#include "game/global/UI/LetterList.hpp"
#include "game/global/UI/Shop.hpp"
#include "game/global/UI/Settings.hpp"
#include "game/global/UI/UITypes.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"
#include "game/scenes/cinematics/StartScreen.hpp"

namespace game {

void register_game_types() {
    register_global_types();
    register_effect_types();
    register_ui_types();
    InitScreen::static_class_info();
    StartScreen::static_class_info();
    Settings::static_class_info();
    InputList::static_class_info();
    InputOverview::static_class_info();
    AchievementsList::static_class_info();
    AchievementItem::static_class_info();
    ITEM_LIST::static_class_info();
    Shop::static_class_info();
    ShopItem::static_class_info();
    LetterList::static_class_info();
    LetterItem::static_class_info();
    Compendium::static_class_info();
    CompendiumItem::static_class_info();
    Cheats::static_class_info();
}

}  // namespace game
