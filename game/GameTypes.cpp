/*
 * Registers the game's classes with the engine's class registry and hands the world manager to the
 * scene root. The two functions share no state: register_game_types deals with types and builds no
 * node itself, while add_world_singletons creates a WorldManager object. Registration runs
 * straight through, first three group functions that cover several types per call, then a long
 * list with one class per line. The list depends on the includes above it, since a class has to be
 * declared before its static_class_info can be called. Registration has to come before any scene
 * is loaded, because scenes refer to classes by name.
 */
#include "game/GameTypes.hpp"

#include <memory>

#include "game/actors/effects/EffectTypes.hpp"
#include "game/actors/effects/GodRay.hpp"
#include "game/actors/effects/Rain.hpp"
#include "game/actors/npcs/MrRazezariMarker.hpp"
#include "game/actors/npcs/NPC.hpp"
#include "game/actors/npcs/SPIRIT_ANIMAL.hpp"
#include "game/actors/objects/ABILITY.hpp"
#include "game/actors/objects/AreaTrigger.hpp"
#include "game/actors/objects/BeeQueen.hpp"
#include "game/actors/objects/BeeSocket.hpp"
#include "game/actors/objects/Cauldron.hpp"
#include "game/actors/objects/CauldronHole.hpp"
#include "game/actors/objects/ChapterTrigger.hpp"
#include "game/actors/objects/Component.hpp"
#include "game/actors/objects/ComponentHuge.hpp"
#include "game/actors/objects/ComponentHugeSocket.hpp"
#include "game/actors/objects/ComponentSocket.hpp"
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
#include "game/actors/objects/EyeballObject.hpp"
#include "game/actors/objects/DungBallThrone.hpp"
#include "game/actors/objects/Elevator.hpp"
#include "game/actors/objects/GATE.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/Gift.hpp"
#include "game/actors/objects/Ingredients.hpp"
#include "game/actors/objects/InputHint.hpp"
#include "game/actors/objects/InteractionTrigger.hpp"
#include "game/actors/objects/Letter.hpp"
#include "game/actors/objects/MusicTrigger.hpp"
#include "game/actors/objects/Nightstand.hpp"
#include "game/actors/objects/PLATFORM.hpp"
#include "game/actors/objects/PLUG.hpp"
#include "game/actors/objects/Pentagram.hpp"
#include "game/actors/objects/PentagramSocket.hpp"
#include "game/actors/objects/Petal.hpp"
#include "game/actors/objects/Pinata.hpp"
#include "game/actors/objects/Pot_gold.hpp"
#include "game/actors/objects/PrinterBot.hpp"
#include "game/actors/objects/PrinterBotSmall.hpp"
#include "game/actors/objects/RECIPE.hpp"
#include "game/actors/objects/SOCKET.hpp"
#include "game/actors/objects/TeleportTrigger.hpp"
#include "game/actors/objects/UpgradeComponent.hpp"
#include "game/actors/objects/UpgradeComponentSocket.hpp"
#include "game/actors/objects/WaterSocket.hpp"
#include "game/actors/objects/Waterling.hpp"
#include "game/actors/objects/ANIMATED_PROP.hpp"
#include "game/actors/objects/Beggar.hpp"
#include "game/actors/objects/Booth.hpp"
#include "game/actors/objects/Dinosinger.hpp"
#include "game/actors/objects/Flower.hpp"
#include "game/actors/objects/Grass.hpp"
#include "game/actors/objects/LampStanding.hpp"
#include "game/actors/objects/Lampion.hpp"
#include "game/actors/objects/LightFish.hpp"
#include "game/actors/objects/Machine.hpp"
#include "game/actors/objects/PROP.hpp"
#include "game/actors/objects/PipeBubbles.hpp"
#include "game/actors/objects/Poster.hpp"
#include "game/actors/objects/Rainbow.hpp"
#include "game/actors/objects/Roof.hpp"
#include "game/actors/objects/Tree.hpp"
#include "game/actors/objects/WindDino.hpp"
#include "game/actors/objects/Waterfall.hpp"
#include "game/actors/objects/Windmill.hpp"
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
// HUD, ring, displays, small widgets and touch controls.
#include "game/actors/utils/Draw.hpp"
#include "game/actors/utils/Eye.hpp"
#include "game/actors/utils/Rope.hpp"
#include "game/actors/utils/SkipIndicator.hpp"
#include "game/actors/utils/Voice.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UI/Hud/HealthCounter.hpp"
#include "game/global/UI/Hud/HudHint.hpp"
#include "game/global/UI/Hud/HudQuickSelect.hpp"
#include "game/global/UI/Hud/IngredientsCounter.hpp"
#include "game/global/UI/Hud/Minimap.hpp"
#include "game/global/UI/Hud/Vignette.hpp"
#include "game/global/UI/TouchContainer.hpp"
#include "game/global/UI/TouchControlsLayer.hpp"
#include "game/global/UI/TouchControlsPanel.hpp"
#include "game/scenes/cinematics/flicker.hpp"
// End of the HUD's includes.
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

// Carried objects and their helpers.
#include "game/actors/objects/Antler.hpp"
#include "game/actors/objects/Ball.hpp"
#include "game/actors/objects/BoneHeavy.hpp"
#include "game/actors/objects/BootWithAHat.hpp"
#include "game/actors/objects/CopperBird.hpp"
#include "game/actors/objects/CopperEgg.hpp"
#include "game/actors/objects/DeadWisp.hpp"
#include "game/actors/objects/DungBall.hpp"
#include "game/actors/objects/DungBallLarge.hpp"
#include "game/actors/objects/DungBeetleObject.hpp"
#include "game/actors/objects/FadingLight.hpp"
#include "game/actors/objects/FlockOfLaughter.hpp"
#include "game/actors/objects/HoneyDroplet.hpp"
#include "game/actors/objects/HoneyPatch.hpp"
#include "game/actors/objects/InfiniteBranch.hpp"
#include "game/actors/objects/ItemProp.hpp"
#include "game/actors/objects/Leash.hpp"
#include "game/actors/objects/LiquidFear.hpp"
#include "game/actors/objects/LoveFilledJar.hpp"
#include "game/actors/objects/PriestObject.hpp"
#include "game/actors/objects/SheepObject.hpp"
#include "game/actors/objects/SpiritFruit.hpp"
#include "game/actors/objects/StonesSoul.hpp"
#include "game/actors/objects/TitansEye.hpp"
#include "game/actors/objects/Toms.hpp"
#include "game/actors/objects/UmbrellaFrog.hpp"
#include "game/actors/objects/WhiteDwarf.hpp"
#include "game/actors/objects/WitheredRose.hpp"
#include "game/actors/objects/WitheredWhiteRose.hpp"
#include "game/actors/utils/SocketDetector.hpp"

namespace game {

// The body has no branch and keeps no result, so the calls matter only for their effect on the
// registry. A class that scenes should be able to name needs its header among the includes and a
// line here, unless one of the three group functions below covers it.
void register_game_types() {
    // These three calls keep their lists of classes elsewhere. Look there before adding a line
    // below: effects such as Burst, Chunk and Dust, for example, have no line of their own in this
    // function.
    register_global_types();
    register_effect_types();
    register_ui_types();
    // From here on each line calls a static member, so no object of the class is needed. Naming
    // the class in code also brings a compile-time check: after a rename or removal this line
    // stops compiling, whereas a name written in a scene file is only looked up when the scene is
    // loaded.
    InitScreen::static_class_info();
    StartScreen::static_class_info();
    // This makes the type known and nothing more. The one instance that the game adds to the root
    // is made separately, in add_world_singletons at the end of the file.
    WorldManager::static_class_info();
    World::static_class_info();
    // Names in capitals, such as ROOM, PLAYER or TRIGGER, are ordinary classes in this list, just
    // as EFFECT is among the effects. C++ names are case-sensitive, so the spelling has to match
    // the class declaration exactly.
    ROOM::static_class_info();
    // The class is spelled MAP although its header is Map.hpp, so a search by file name does not
    // lead straight to this line.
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
    // HUD stands apart from its widgets, which have a block of their own further down that begins
    // with HudQuickSelect. A change to the HUD's set of classes may therefore touch both places.
    HUD::static_class_info();
    PLAYER_CAMERA::static_class_info();
    GRABBABLE::static_class_info();
    Hitbox::static_class_info();
    DropEmitter::static_class_info();
    DropArea::static_class_info();
    DropPod::static_class_info();
    Ingredients::static_class_info();
    // The headers of AreaTrigger, TeleportTrigger, ChapterTrigger, MusicTrigger and PLATFORM each
    // stand twice in the include list. One line per class is enough here, but dropping such a
    // header for good means taking out both includes.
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
    // Rain and GodRay have their headers in the effects directory, yet they are named here
    // directly, in addition to the call of register_effect_types above.
    Rain::static_class_info();
    GodRay::static_class_info();
    Darkness::static_class_info();
    Intro::static_class_info();
    SalvationHint::static_class_info();
    // This and the next line name classes in spite of the lower-case, function-like spelling. They
    // are not calls that draw something: the part after the double colon is the same static member
    // as on the other lines.
    draw_collision_polygon::static_class_info();
    draw_collision_shape::static_class_info();
    Settings::static_class_info();
    InputList::static_class_info();
    // InputOverview has no header of its own name among the includes, so its declaration arrives
    // through another one. The same holds for AchievementItem, ShopItem, LetterItem, Compendium
    // and CompendiumItem. An include that seems to have no user in this file may be the one that
    // declares such a class, so check these lines before removing it.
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
    // There is no build switch around this line, so Cheats is registered in every build that
    // contains this function, and a scene that names it finds the class there.
    Cheats::static_class_info();
    // Carried objects and their helpers.
    SocketDetector::static_class_info();
    // The carried objects below take their headers from the separate include block at the end of
    // the list, and a new one belongs in both places.
    StonesSoul::static_class_info();
    Antler::static_class_info();
    DeadWisp::static_class_info();
    FlockOfLaughter::static_class_info();
    InfiniteBranch::static_class_info();
    TitansEye::static_class_info();
    // No include is called FRUIT.hpp; the declaration comes in through a header with a different
    // name, as with InputOverview above.
    FRUIT::static_class_info();
    ItemProp::static_class_info();
    Ball::static_class_info();
    // DungBall and DungBallLarge are two classes with two headers, and so are pairs such as
    // PrinterBot and PrinterBotSmall further down. A similar name does not mean that one line
    // stands for both.
    DungBall::static_class_info();
    DungBallLarge::static_class_info();
    HoneyDroplet::static_class_info();
    HoneyPatch::static_class_info();
    WhiteDwarf::static_class_info();
    WitheredRose::static_class_info();
    WitheredWhiteRose::static_class_info();
    LiquidFear::static_class_info();
    UmbrellaFrog::static_class_info();
    BootWithAHat::static_class_info();
    FadingLight::static_class_info();
    CopperBird::static_class_info();
    CopperEgg::static_class_info();
    Leash::static_class_info();
    BoneHeavy::static_class_info();
    Toms::static_class_info();
    PriestObject::static_class_info();
    SheepObject::static_class_info();
    LoveFilledJar::static_class_info();
    DungBeetleObject::static_class_info();
    // HUD, ring, displays, small widgets and touch controls.
    HudQuickSelect::static_class_info();
    HealthCounter::static_class_info();
    IngredientsCounter::static_class_info();
    HudHint::static_class_info();
    Vignette::static_class_info();
    Minimap::static_class_info();
    // SkipIndicator, Eye, Rope, Voice and Draw are listed with the HUD but have their headers
    // under actors/utils rather than under the UI directory.
    SkipIndicator::static_class_info();
    Eye::static_class_info();
    Rope::static_class_info();
    Voice::static_class_info();
    Draw::static_class_info();
    // The touch classes are registered without asking for the platform or for a touch screen. A
    // scene that contains them can thus name them on a device where they are of no use, and
    // whether they appear is not decided here.
    TouchControlsLayer::static_class_info();
    TouchControlsPanel::static_class_info();
    TouchContainer::static_class_info();
    // This is another class with a lower-case name; its header lies with the cinematics, although
    // the line is grouped with the small widgets.
    flicker::static_class_info();
    // Collectibles, abilities, recipes, sockets and plugs, the printers and the props.
    Letter::static_class_info();
    Gift::static_class_info();
    Petal::static_class_info();
    ABILITY::static_class_info();
    RECIPE::static_class_info();
    // The sockets stand in two places: SOCKET and ComponentSocket here, and the more specific ones
    // from BeeSocket to ComponentHugeSocket further down. Look at both when a socket class is
    // added or renamed.
    SOCKET::static_class_info();
    ComponentSocket::static_class_info();
    PLUG::static_class_info();
    Component::static_class_info();
    EyeballObject::static_class_info();
    Pinata::static_class_info();
    Waterling::static_class_info();
    Cauldron::static_class_info();
    CauldronHole::static_class_info();
    PrinterBot::static_class_info();
    PrinterBotSmall::static_class_info();
    Nightstand::static_class_info();
    BeeSocket::static_class_info();
    PentagramSocket::static_class_info();
    UpgradeComponentSocket::static_class_info();
    WaterSocket::static_class_info();
    ComponentHugeSocket::static_class_info();
    BeeQueen::static_class_info();
    // ComponentHuge, Pentagram and UpgradeComponent follow after the sockets that carry their
    // names, while Component stands further up, next to ComponentSocket and PLUG.
    ComponentHuge::static_class_info();
    Pentagram::static_class_info();
    UpgradeComponent::static_class_info();
    Pot_gold::static_class_info();
    // SPIRIT_ANIMAL is listed among the objects, but its header is in the npcs directory, next to
    // that of NPC.
    SPIRIT_ANIMAL::static_class_info();
    PROP::static_class_info();
    ANIMATED_PROP::static_class_info();
    Machine::static_class_info();
    LampStanding::static_class_info();
    Poster::static_class_info();
    Tree::static_class_info();
    Roof::static_class_info();
    Waterfall::static_class_info();
    Lampion::static_class_info();
    Grass::static_class_info();
    Flower::static_class_info();
    Windmill::static_class_info();
    // Windmill, WindDino and Wind are three separate classes. Wind itself comes in the next block,
    // with the mechanisms and obstacles.
    WindDino::static_class_info();
    Dinosinger::static_class_info();
    Rainbow::static_class_info();
    LightFish::static_class_info();
    PipeBubbles::static_class_info();
    Beggar::static_class_info();
    Booth::static_class_info();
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
    // DinoPlatform, DinoLarge and DinoLargePlatform each have their own header and their own line,
    // so renaming one leaves the other two lines as they are.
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
    // Jetty, too, is declared by a header that does not bear its name, so it relies on one of the
    // other includes staying in place.
    Jetty::static_class_info();
    DFSConstruct::static_class_info();
    AntlerBridge::static_class_info();
    BridgeMachine::static_class_info();
    DungBallThrone::static_class_info();
    OneWayWall::static_class_info();
    // Nothing after the last line compares the list with the classes that exist. Forgetting a
    // class gives no message at this point; it can only show later, when something asks for the
    // class by name.
    OneWayWorm::static_class_info();
}

// The manager is built first and then passed on as a unique_ptr, so the caller keeps no ownership
// and gets no pointer back. Each call makes a new WorldManager, so call it once per root, unlike
// the registration above, which may be repeated.
void add_world_singletons(engine::Node& root) { add_singleton(root, std::make_unique<WorldManager>()); }

}  // namespace game
