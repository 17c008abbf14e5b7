#include "game/GameTypes.hpp"

#include <memory>

#include "game/actors/effects/EffectTypes.hpp"
#include "game/actors/effects/GodRay.hpp"
#include "game/actors/effects/Rain.hpp"
#include "game/actors/npcs/MrRazezariMarker.hpp"
#include "game/actors/npcs/NPC.hpp"
#include "game/actors/objects/AntlerBridge.hpp"
#include "game/actors/objects/AreaTrigger.hpp"
#include "game/actors/objects/BeeBridge.hpp"
#include "game/actors/objects/BeeGate.hpp"
#include "game/actors/objects/BeeReceiver.hpp"
#include "game/actors/objects/Boat.hpp"
#include "game/actors/objects/Box.hpp"
#include "game/actors/objects/BreakingBridge.hpp"
#include "game/actors/objects/BridgeMachine.hpp"
#include "game/actors/objects/ChapterTrigger.hpp"
#include "game/actors/objects/CyclingPlatform.hpp"
#include "game/actors/objects/DFSConstruct.hpp"
#include "game/actors/objects/Dandelion.hpp"
#include "game/actors/objects/DialogTrigger.hpp"
#include "game/actors/objects/DinoLarge.hpp"
#include "game/actors/objects/DinoLargePlatform.hpp"
#include "game/actors/objects/DinoPlatform.hpp"
#include "game/actors/objects/Door.hpp"
#include "game/actors/objects/DropArea.hpp"
#include "game/actors/objects/DropEmitter.hpp"
#include "game/actors/objects/DropPod.hpp"
#include "game/actors/objects/DungBallThrone.hpp"
#include "game/actors/objects/Elevator.hpp"
#include "game/actors/objects/GATE.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/Ingredients.hpp"
#include "game/actors/objects/InputHint.hpp"
#include "game/actors/objects/InteractionTrigger.hpp"
#include "game/actors/objects/Mailbox.hpp"
#include "game/actors/objects/MechanicalGate.hpp"
#include "game/actors/objects/MirrorBlocker.hpp"
#include "game/actors/objects/MovingPlatform.hpp"
#include "game/actors/objects/MusicTrigger.hpp"
#include "game/actors/objects/OneWayWall.hpp"
#include "game/actors/objects/OneWayWorm.hpp"
#include "game/actors/objects/PLATFORM.hpp"
#include "game/actors/objects/PUSHABLE.hpp"
#include "game/actors/objects/SaveStation.hpp"
#include "game/actors/objects/SaveStatue.hpp"
#include "game/actors/objects/Target.hpp"
#include "game/actors/objects/TeleportTrigger.hpp"
#include "game/actors/objects/TimedPlatform.hpp"
#include "game/actors/objects/Titan.hpp"
#include "game/actors/objects/ToothDoor.hpp"
#include "game/actors/objects/Wind.hpp"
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
#include "game/scenes/cinematics/IntroStandIn.hpp"
#include "game/scenes/cinematics/StartScreen.hpp"
#include "game/scenes/draw_collision_polygon.hpp"
#include "game/scenes/draw_collision_shape.hpp"

// Carried objects and their helpers.
#include "game/actors/objects/Antler.hpp"
#include "game/actors/objects/DeadWisp.hpp"
#include "game/actors/objects/FlockOfLaughter.hpp"
#include "game/actors/objects/InfiniteBranch.hpp"
#include "game/actors/objects/StonesSoul.hpp"
#include "game/actors/objects/TitansEye.hpp"
#include "game/actors/utils/SocketDetector.hpp"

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
    IntroStandIn::static_class_info();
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
    // Carried objects and their helpers.
    SocketDetector::static_class_info();
    StonesSoul::static_class_info();
    Antler::static_class_info();
    DeadWisp::static_class_info();
    FlockOfLaughter::static_class_info();
    InfiniteBranch::static_class_info();
    TitansEye::static_class_info();
    // Gates, platforms, transit, save points, mechanisms, obstacles, wind and crates.
    GATE::static_class_info();
    MechanicalGate::static_class_info();
    ToothDoor::static_class_info();
    BeeGate::static_class_info();
    BeeReceiver::static_class_info();
    PLATFORM::static_class_info();
    CyclingPlatform::static_class_info();
    Target::static_class_info();
    TimedPlatform::static_class_info();
    MovingPlatform::static_class_info();
    BeeBridge::static_class_info();
    DinoPlatform::static_class_info();
    DinoLarge::static_class_info();
    DinoLargePlatform::static_class_info();
    Elevator::static_class_info();
    Dandelion::static_class_info();
    Door::static_class_info();
    BreakingBridge::static_class_info();
    SaveStation::static_class_info();
    SaveStatue::static_class_info();
    Mailbox::static_class_info();
    Titan::static_class_info();
    Wind::static_class_info();
    PUSHABLE::static_class_info();
    Box::static_class_info();
    MirrorBlocker::static_class_info();
    Boat::static_class_info();
    Jetty::static_class_info();
    DFSConstruct::static_class_info();
    AntlerBridge::static_class_info();
    BridgeMachine::static_class_info();
    DungBallThrone::static_class_info();
    OneWayWall::static_class_info();
    OneWayWorm::static_class_info();
}

void add_world_singletons(engine::Node& root) { add_singleton(root, std::make_unique<WorldManager>()); }

}  // namespace game
