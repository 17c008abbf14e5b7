#include "game/GameTypes.hpp"

#include <memory>

#include "game/actors/effects/EffectTypes.hpp"
#include "game/actors/effects/GodRay.hpp"
#include "game/actors/effects/Rain.hpp"
#include "game/actors/npcs/MrRazezariMarker.hpp"
#include "game/actors/npcs/NPC.hpp"
#include "game/actors/objects/AreaTrigger.hpp"
#include "game/actors/objects/ChapterTrigger.hpp"
#include "game/actors/objects/DialogTrigger.hpp"
#include "game/actors/objects/DropArea.hpp"
#include "game/actors/objects/DropEmitter.hpp"
#include "game/actors/objects/DropPod.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/Ingredients.hpp"
#include "game/actors/objects/InputHint.hpp"
#include "game/actors/objects/InteractionTrigger.hpp"
#include "game/actors/objects/MusicTrigger.hpp"
#include "game/actors/objects/PLATFORM.hpp"
#include "game/actors/objects/TeleportTrigger.hpp"
#include "game/actors/player/AirDetector.hpp"
#include "game/actors/player/BansheeProjectile.hpp"
#include "game/actors/player/ClimbArea.hpp"
#include "game/actors/player/CopyParentFrame.hpp"
#include "game/actors/player/FootstepTrigger.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/HolyLight.hpp"
#include "game/actors/player/JumpControl.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/actors/player/Pointer.hpp"
#include "game/actors/player/SoundPlayer.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/AimPointer.hpp"
#include "game/actors/utils/Darkness.hpp"
#include "game/actors/utils/Hitbox.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/actors/utils/InfoBubble.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/actors/utils/Projectile.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/UI/AchievementsList.hpp"
#include "game/global/UI/Cheats.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UI/ITEM_LIST.hpp"
#include "game/global/UI/InputList.hpp"
#include "game/global/UI/LetterList.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/Map/MapMarker.hpp"
#include "game/global/UI/Map/Teleporters.hpp"
#include "game/global/UI/Settings.hpp"
#include "game/global/UI/Shop.hpp"
#include "game/global/UI/UITypes.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"
#include "game/scenes/cinematics/Intro.hpp"
#include "game/scenes/cinematics/SalvationHint.hpp"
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
    WorldManager::static_class_info();
    World::static_class_info();
    ROOM::static_class_info();
    MAP::static_class_info();
    MapMarker::static_class_info();
    Teleporters::static_class_info();
    PLAYER::static_class_info();
    Vessa::static_class_info();
    GrabControl::static_class_info();
    JumpControl::static_class_info();
    LightControl::static_class_info();
    Pointer::static_class_info();
    AirDetector::static_class_info();
    SoundPlayer::static_class_info();
    HolyLight::static_class_info();
    CopyParentFrame::static_class_info();
    PLATFORM::static_class_info();
    ClimbArea::static_class_info();
    FootstepTrigger::static_class_info();
    Projectile::static_class_info();
    BansheeProjectile::static_class_info();
    AimPointer::static_class_info();
    TRIGGER::static_class_info();
    Hurtbox::static_class_info();
    HUD::static_class_info();
    PLAYER_CAMERA::static_class_info();
    GRABBABLE::static_class_info();
    Hitbox::static_class_info();
    DropEmitter::static_class_info();
    DropArea::static_class_info();
    DropPod::static_class_info();
    Ingredients::static_class_info();
    AreaTrigger::static_class_info();
    TeleportTrigger::static_class_info();
    ChapterTrigger::static_class_info();
    MusicTrigger::static_class_info();
    InfoBubble::static_class_info();
    InteractionTrigger::static_class_info();
    DialogTrigger::static_class_info();
    InputHint::static_class_info();
    NPC::static_class_info();
    MrRazezariMarker::static_class_info();
    Rain::static_class_info();
    GodRay::static_class_info();
    Darkness::static_class_info();
    Intro::static_class_info();
    SalvationHint::static_class_info();
    draw_collision_polygon::static_class_info();
    draw_collision_shape::static_class_info();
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

void add_world_singletons(engine::Node& root) { add_singleton(root, std::make_unique<WorldManager>()); }

}  // namespace game
