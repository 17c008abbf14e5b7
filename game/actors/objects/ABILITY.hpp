#pragma once
#include <string>

#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/ItemTables.hpp"

namespace game {

class Vessa;

// An ability object (scene actors/objects/Ability): taken by the player it grants its ability
// at once and runs the pickup ceremony with the ability's text. The table of abilities
// (Abilities, index_of) comes with it from ItemTables. Bosses and shops set `ability` on a new
// instance before it enters the tree.
class ABILITY : public GRABBABLE, public AbilityTable {
    VCLASS(ABILITY, GRABBABLE)
public:
    static constexpr const char* SAVE_SECTION = "abilities";
    static constexpr const char* ABILITY_COLLECTED = "ability_collected";
    static constexpr const char* AIRSHIP_EVENT = "airship_explosions_start";

    static void bind(engine::ClassBuilder<ABILITY>& b);
    // Type ABILITY; an ability number outside the table, or one already held, frees it.
    void self_ready() override;
    // The ceremony for a player; nothing for anyone else.
    void get_grabbed(engine::Node* grabber = nullptr) override;
    // A boss's reward appears: "spawn", then "idle".
    void spawn();

    int64_t get_ability() const { return ability; }
    // Also the sprite's frame.
    void set_ability(int64_t a);
    std::string ability_name() const { return std::string(name_of(ability)); }
    // The key of its texts: "MAP" for the five maps, else the ability's name.
    std::string text_key() const;

    int64_t ability = 0;

private:
    void record(Vessa* player);
    engine::Task<void> show_text(Vessa* player);
    engine::Task<void> after_save();
};

}  // namespace game
