/*
 * Names every class of the effect library in one function, so that a single call at start-up makes
 * them all known. The function keeps no state of its own: it calls static_class_info() on each
 * class and discards the result. Putting another class on the list takes both its include above
 * and its call below.
 */
#include "game/actors/effects/EffectTypes.hpp"

#include "game/actors/effects/AbilityOverlay.hpp"
#include "game/actors/effects/AirshipExplosions.hpp"
#include "game/actors/effects/BloodEmitter.hpp"
#include "game/actors/effects/Burst.hpp"
#include "game/actors/effects/Chunk.hpp"
#include "game/actors/effects/ChunkEmitter.hpp"
#include "game/actors/effects/Dust.hpp"
#include "game/actors/effects/EFFECT.hpp"
#include "game/actors/effects/Earthquake.hpp"
#include "game/actors/effects/EffectEmitter.hpp"
#include "game/actors/effects/FlatColor.hpp"
#include "game/actors/effects/ForegroundParticles.hpp"
#include "game/actors/effects/GlitchOverlay.hpp"
#include "game/actors/effects/HealthCloud.hpp"
#include "game/actors/effects/LineDissolve.hpp"
#include "game/actors/effects/Notes.hpp"
#include "game/actors/effects/Outline.hpp"
#include "game/actors/effects/Pigeons.hpp"
#include "game/actors/effects/ShadowTrail.hpp"
#include "game/actors/effects/ShardEmitter.hpp"
#include "game/actors/effects/SleepZ.hpp"
#include "game/actors/effects/Smoke.hpp"
#include "game/actors/effects/SpeedLines.hpp"
#include "game/actors/effects/Splash.hpp"
#include "game/actors/effects/Trail.hpp"
#include "game/actors/effects/Waterbubbles.hpp"

namespace game {

// The explicit calls also give the linker a reference to each class. In a static library, an
// object file that nothing refers to is left out of the program, together with any registration
// its static initialisers would have done.
void register_effect_types() {
    EFFECT::static_class_info();
    AbilityOverlay::static_class_info();
    BloodEmitter::static_class_info();
    Burst::static_class_info();
    Dust::static_class_info();
    HealthCloud::static_class_info();
    LineDissolve::static_class_info();
    Notes::static_class_info();
    Pigeons::static_class_info();
    SleepZ::static_class_info();
    Smoke::static_class_info();
    SpeedLines::static_class_info();
    Splash::static_class_info();
    Waterbubbles::static_class_info();
    FlatColor::static_class_info();
    Outline::static_class_info();
    // This class and GlitchOverlay derive from engine nodes and not from EFFECT, so they have no
    // activate, but they need registering like the rest to be named in scene files.
    ForegroundParticles::static_class_info();
    GlitchOverlay::static_class_info();
    EffectEmitter::static_class_info();
    AirshipExplosions::static_class_info();
    ChunkEmitter::static_class_info();
    Chunk::static_class_info();
    Earthquake::static_class_info();
    ShadowTrail::static_class_info();
    Trail::static_class_info();
    ShardEmitter::static_class_info();
}

}  // namespace game
