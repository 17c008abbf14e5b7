#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The printer robot (scene actors/objects/PrinterBot), a shop that prints the object of any
// learnt recipe for ingredients. Its Shop child keeps the printer kind.
class PrinterBot : public engine::StaticBody2D {
    VCLASS(PrinterBot, engine::StaticBody2D)
public:
    static constexpr const char* DEAD_TEXTURE = "actors/objects/assets/PrinterBot_Dead.png";
    static constexpr double PRINT_TIME = 1.0;
    static constexpr const char* RNG_PURPOSE = "printer";

    static void bind(engine::ClassBuilder<PrinterBot>& b);
    // "regular" opens both eyes; "dead" takes the broken look.
    void _ready() override;
    void _on_InteractionTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_Shop_item_list_closed();
    // The printed object, not yet in the tree: it appears at StartPosition, above everything,
    // moves to EndPosition and is dropped from there.
    void _on_Shop_item_purchased(engine::Node* item);

    std::string version = "regular";

private:
    engine::Task<void> print(engine::Handle<engine::Node> item);
    bool dead() const { return version == "dead"; }
};

}  // namespace game
