#pragma once
#include <string>

#include "engine/scene/node.hpp"

namespace game {

class GRABBABLE;

// The world's HUD as the protagonist sees it: the backpack, the health and light displays and
// the hints. This is the part she calls; the displays and the quick-select ring build on it.
class HUD : public engine::Node {
    VCLASS(HUD, engine::Node)
public:
    static constexpr const char* OBJECT_RETRIEVED = "object_retrieved";
    static constexpr const char* LIGHT_CHANGED = "light_changed";

    static void bind(engine::ClassBuilder<HUD>& b);

    // Opens the quick-select ring for `caller`.
    virtual void open_backpack(engine::Node* caller) { (void)caller; }
    // Whether a slot is free (shows the hint "full" when not).
    virtual bool can_add_object() { return false; }
    virtual void add_object(GRABBABLE* object) { (void)object; }
    // Hands the selected item out through `object_retrieved` one frame later.
    virtual void get_object_from_containers(bool quick) { (void)quick; }
    virtual void backpack_hint(const std::string& hint) { (void)hint; }
    virtual void set_health(int health) { (void)health; }
    virtual void set_light(int amount) { (void)amount; }
};

}  // namespace game
