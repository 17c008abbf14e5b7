#include "game/GameTypes.hpp"

#include "game/actors/effects/EffectTypes.hpp"
#include "game/actors/npcs/MrRazezariMarker.hpp"
#include "game/actors/npcs/NPC.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/PLATFORM.hpp"
#include "game/actors/player/AirDetector.hpp"
#include "game/actors/player/BansheeProjectile.hpp"
#include "game/actors/player/ClimbArea.hpp"
#include "game/actors/player/FootstepTrigger.hpp"
#include "game/actors/player/CopyParentFrame.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/HolyLight.hpp"
#include "game/actors/player/JumpControl.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/actors/player/Pointer.hpp"
#include "game/actors/player/SoundPlayer.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/AimPointer.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/actors/utils/Projectile.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/Map/MapMarker.hpp"
#include "game/global/UI/Map/Teleporters.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"
#include "game/scenes/cinematics/StartScreen.hpp"

namespace game {

void register_game_types() {
    register_global_types();
    register_effect_types();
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
    NPC::static_class_info();
    MrRazezariMarker::static_class_info();
}

}  // namespace game
