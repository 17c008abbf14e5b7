#pragma once
#include <array>
#include <memory>

#include "engine/canvas/node2d.hpp"

namespace engine {
class InputEvent;
}

namespace game {

class GRABBABLE;

// Her hand (member Grabber): finds the nearest thing to interact with through GrabArea,
// carries one object under GrabAnchor and enters new kinds in the compendium.
class GrabControl : public engine::Node2D {
    VCLASS(GrabControl, engine::Node2D)
public:
    // Scene base names never entered in the compendium.
    static constexpr std::array<const char*, 14> COMPENDIUM_EXCLUDES = {
        "Ability",    "BoneHeavy", "ComponentHuge", "GhostPot",     "Gift",    "Leash",       "Letter",
        "OneWayWorm", "Petal",     "Pot_gold",      "PriestObject", "Recipes", "SheepObject", "Toms"};

    GrabControl();
    static void bind(engine::ClassBuilder<GrabControl>& b);
    // Listens to the HUD's object_retrieved once she is ready.
    void _ready() override;
    // Listens to the current HUD's object_retrieved (once); a new HUD calls it.
    void connect_hud();

    // The areas in GrabArea, nearest first; the first that is not a grabbable refusing to be
    // grabbed. Null when none.
    engine::Node* get_closest_interaction_object() const;
    void grab(engine::Node* object);
    // Puts the object into the hand, dropping a held one first. An object in the tree moves
    // under GrabAnchor; one outside it (from the backpack) is handed over with its ownership.
    void add_object(GRABBABLE* object);
    void add_object(std::unique_ptr<GRABBABLE> object);
    // Lets go into the world; a zero direction means the grab area's facing.
    void drop(engine::Vector2 direction = {});
    void remove_object() { grabbed_object.reset(); }
    void set_direction(engine::Vector2 v);
    // Hands the event to the held object, unless an interaction trigger is in reach; the hand
    // forgets an object whose uses ran out.
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr);
    void add_to_compendium(GRABBABLE* object);
    // The held object, null when the hand is empty or the object was freed meanwhile.
    GRABBABLE* held() const;
    engine::Vector2 facing() const;

    engine::Handle<GRABBABLE> grabbed_object;

private:
    void take(GRABBABLE* object, std::unique_ptr<GRABBABLE> owned);
    void on_area_entered(engine::Node* area);
    void on_object_retrieved(engine::Node* object);
    GRABBABLE* get_grabbed_object_bound() const { return held(); }
    void grab_bound(engine::Node* o) { grab(o); }
    void drop_bound(engine::Vector2 d) { drop(d); }
    void add_object_bound(engine::Node* o);
};

}  // namespace game
