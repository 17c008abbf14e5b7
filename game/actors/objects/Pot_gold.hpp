#pragma once
#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// The pot of gold (scene actors/objects/Pot_gold), shown only while all three colour switches
// are on. Dropped, it breaks into 50 ingredients; its flag is saved at once, the ingredients
// are collected (and saved) later, as any loot left lying.
class Pot_gold : public GRABBABLE {
    VCLASS(Pot_gold, GRABBABLE)
public:
    static constexpr int AMOUNT = 50;
    static constexpr const char* QUEST = "pot_of_gold_collected";
    static constexpr const char* RNG_PURPOSE = "pot_of_gold";

    static void bind(engine::ClassBuilder<Pot_gold>& b);
    // Frees itself once collected; else heavy, not packable, and hidden until seen.
    void self_ready() override;
    void _on_VisibilityNotifier2D_screen_entered();
    void _on_VisibilityNotifier2D_screen_exited();
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_direction = {}) override;
    // The base's resting state, with the blocking body back on.
    void idle() override;
    // Called by its drop animation as the dropped pot lands.
    void smash();
    void drop_ingredients();

private:
    engine::Task<void> drop_sequence();
    void set_shapes(bool on);
    void rainbow(bool on);
    bool smashed_ = false;
};

}  // namespace game
