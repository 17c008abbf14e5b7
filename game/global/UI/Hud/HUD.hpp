#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/color.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class InputEvent;
class Texture;
}  // namespace engine

namespace game {

class GRABBABLE;
class HudQuickSelect;

// The in-game overlay on its own canvas layer (scene "global/UI/Hud/Hud", reached as UI.Hud):
// the health flower, the light bar, the ingredients counter, the hint line, the picture of the
// selected item, the vignette, the debug minimap, and the backpack: a list of slots whose
// objects live, while packed, inside the buttons of the quick-select ring.
//
// The HUD runs and takes input under the tree pause (the ring is used there), so the ring and
// every packed object keep processing while the world is stopped. It is a member of "save"
// (the backpack goes into SAVEDATA) and "softpause" (it hides during a soft pause).
//
// The virtual members are the ones the protagonist calls; a test double may override them.
class HUD : public engine::CanvasLayer {
    VCLASS(HUD, engine::CanvasLayer)
public:
    static constexpr const char* OBJECT_RETRIEVED = "object_retrieved";
    static constexpr const char* LIGHT_CHANGED = "light_changed";
    static constexpr int BACKPACK_SIZE = 10;
    static constexpr int BACKPACK2_SIZE = 20;
    static constexpr int BACKPACK3_SIZE = 30;

    HUD();
    ~HUD() override;
    static void bind(engine::ClassBuilder<HUD>& b);

    // Joins its groups, loads the backpack, shows the ingredients at once and asks every HUD
    // listener to connect. The floppy check follows one frame later.
    void _ready() override;
    // The ring's keys: under the tree pause with the ring open, a "backpack" release takes the
    // selected object and a mouse-button release closes the ring; with the tree running and the
    // backpack owned, "ui_next" / "ui_previous" releases move the selection.
    void _unhandled_input(const engine::InputEvent& event) override;

    // Pauses the tree and opens the ring around `caller`.
    virtual void open_backpack(engine::Node* caller);
    // Unpauses the tree and closes the ring.
    void close_backpack();
    // Whether a slot is free; shows the hint "full" when not.
    virtual bool can_add_object();
    // Stores the object in the first free slot and packs it into the ring. Needs a free slot:
    // ask can_add_object() first (a call without one is refused with a log line, the object
    // staying where it is).
    virtual void add_object(GRABBABLE* object);
    // Takes the ring's chosen object out; object_retrieved carries it one frame later. Unless
    // `quick`, the ring closes (after that frame when an object came out).
    virtual void get_object_from_containers(bool quick = false);
    virtual void backpack_hint(const std::string& hint);
    virtual void set_health(int health);
    virtual void set_light(int amount);
    // The counter goes to SAVEDATA["ingredients"]; with a screen position and a colour a tinted
    // burst appears there.
    void set_ingredients(const engine::Variant& position = {}, const engine::Variant& color = {},
                         bool instant = false);
    void set_current_item(std::shared_ptr<engine::Texture> texture);
    // "BACKPACK2" / "BACKPACK3" grow the slot list, "BANSHEESTREAK" adds the light switch.
    void add_ability(const std::string& ability_name);
    void set_softpause(bool on);
    // Writes SAVEDATA["backpack"]; returns OK (0).
    int set_savedata();

    // The slot count that the owned abilities give: 30 with "BACKPACK3", else 20 with
    // "BACKPACK2", else 10, whatever order they were granted in.
    static int slot_count(bool has_backpack2, bool has_backpack3);
    int used_slots() const;
    // The object in slot i, or null.
    GRABBABLE* slot(int i) const;
    HudQuickSelect* QuickSelect() const;

    int backpack_size = BACKPACK_SIZE;
    std::vector<engine::Handle<GRABBABLE>> object_list;

private:
    void load_backpack();
    engine::Task<void> floppy_check();
    engine::Task<void> hand_over(engine::Handle<GRABBABLE> object, bool quick);
    // Packs an object made here (restored or the floppy): into a free slot when there is one,
    // else one frame later into the world's foreground at the player's position.
    void pack_made(std::unique_ptr<GRABBABLE> object);
    engine::Task<void> drop_into_world(std::vector<std::unique_ptr<GRABBABLE>> objects);
    std::unique_ptr<GRABBABLE> make_object(const std::string& path) const;
    // Listens for the object leaving the tree, so that a packed object freed by someone else
    // frees its slot and leaves its container.
    void watch(GRABBABLE* object);
    void on_packed_object_left(engine::ObjectID id);
    void play(const char* animation);
    bool owns(const char* ability) const;
    bool owns_backpack_at_start() const;
    int free_slot() const;
    void set_light_bound(int amount) { set_light(amount); }
    void set_health_bound(int health) { set_health(health); }
    void backpack_hint_bound(std::string hint) { backpack_hint(hint); }
    void add_object_bound(engine::Node* object);
    void open_backpack_bound(engine::Node* caller) { open_backpack(caller); }
    bool can_add_object_bound() { return can_add_object(); }
    void get_object_bound(bool quick) { get_object_from_containers(quick); }
    void set_current_item_bound(engine::Variant texture);

    bool floppy_scene_missing_logged_ = false;
};

}  // namespace game
