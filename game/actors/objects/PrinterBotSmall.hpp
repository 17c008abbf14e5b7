#pragma once
#include "engine/core/variant.hpp"
#include "engine/physics/static_body_2d.hpp"

namespace game {

// The small printer robot (scene actors/objects/PrinterBotSmall), a lever machine: a pull
// costs `item_price` ingredients and drops a random object, or nothing. It refuses while too
// many objects already lie in front of it.
class PrinterBotSmall : public engine::StaticBody2D {
    VCLASS(PrinterBotSmall, engine::StaticBody2D)
public:
    static constexpr int MAX_ITEM_AMOUNT = 16;
    static constexpr double RAY_DEPTH = 60;
    static constexpr const char* RNG_PURPOSE = "printer_small";
    static constexpr const char* SOUND_REFUSED = "sounds/interface_fade_1.wav";
    static constexpr const char* SOUND_PAID = "sounds/Ingredients_collect.wav";

    PrinterBotSmall();
    static void bind(engine::ClassBuilder<PrinterBotSmall>& b);
    void _on_InteractionTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);

    int64_t item_price = 1;
    engine::Dictionary drops;

private:
    void play(const char* animation);
};

}  // namespace game
