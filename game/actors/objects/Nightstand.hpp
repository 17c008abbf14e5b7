#pragma once
#include "engine/physics/static_body_2d.hpp"

namespace game {

// The letter archive (scene actors/objects/Nightstand): opens the list of collected letters
// to read them again, and shows its open frame meanwhile.
class Nightstand : public engine::StaticBody2D {
    VCLASS(Nightstand, engine::StaticBody2D)
public:
    static void bind(engine::ClassBuilder<Nightstand>& b);
    void _ready() override;
    void _on_InteractionTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_LetterList_item_list_closed();

private:
    void set_frame(int frame);
};

}  // namespace game
