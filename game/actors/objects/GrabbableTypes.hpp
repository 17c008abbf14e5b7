#pragma once

namespace game {

// What a carried object is and what it is doing, as characters, the HUD and rooms test it.
// GRABBABLE derives from this, so `GRABBABLE::Type`, `GRABBABLE::FRUIT` and `GRABBABLE::GRAB`
// read the same as `GrabbableTypes::FRUIT`; code that only compares kinds includes this header
// alone.
struct GrabbableTypes {
    // Stored in saves and compared by value: the order is fixed. No object uses BALL (the
    // bouncing ball is a REGULAR object); it keeps its place so the later values stay put.
    enum Type {
        REGULAR,
        ABILITY,
        RECIPE,
        LETTER,
        GIFT,
        EYEBALL,
        COPPERBIRD,
        BALL,
        BEE,
        COMPONENT,
        PENTAGRAM,
        COMPONENTHUGE,
        DUNGBEETLE,
        GHOST,
        JAR,
        FRUIT,
        WATER,
        UPGRADE,
    };
    // IDLE resting (may be picked up); GRAB held, or lying in the backpack; DROP sliding after a
    // drop; USE aimed, being used, or flying after a throw.
    enum State { IDLE, GRAB, DROP, USE };
};

}  // namespace game
