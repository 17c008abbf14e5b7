#pragma once
#include <functional>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class Node;
}

namespace game {

class GRABBABLE;
class Vessa;

// The pickup ceremony of the collectibles (letter, gift, petal, ability, recipe card): one
// sequence under the soft pause that records the item, plays the pickup overlay, runs the
// kind's middle step, saves once and frees the object. The object starts it on itself from
// get_grabbed(player), inside the grab control's add_object: everything up to the first wait
// (log line, state GRAB, record, music off, soft pause on, pickup sound) runs before the hand
// moves the object under its anchor. The task belongs to the object, so it survives that
// reparent and ends, never resumed, when the object is freed early.
struct PickupCeremony {
    // Step 1, logged at level 1.
    std::string log_line;
    // Step 3: writes the save key and reports the achievement at its threshold.
    std::function<void()> record;
    // Step 8, the kind's own middle; the player is passed in (null once she is gone).
    std::function<engine::Task<void>(Vessa*)> middle;
    // The petal lets go of the object itself, after its health cloud: step 7 is then skipped.
    bool middle_forgets_object = false;
    // After the save, the soft pause and the music (ability and recipe card), before the free.
    std::function<engine::Task<void>()> after;

    static constexpr const char* SOUND_IN = "sounds/Item_pickup_in.wav";
    static constexpr const char* SOUND_OUT = "sounds/Item_pickup_out.wav";
    static constexpr const char* OVERLAY = "AbilityOverlay";
    static constexpr int PLAYER_Z = 30;
};

// Runs the ceremony of `object`, grabbed by `player`.
engine::Task<void> run_pickup_ceremony(GRABBABLE& object, Vessa& player, PickupCeremony ceremony);

// Step 7: the hand counts as empty while the object stays on its anchor, and she resets.
void forget_held_object(Vessa& player);

// Middle-step waits. Each returns at once, after a log line, when the screen it needs is not
// there or shows nothing, so that a ceremony never waits for a signal that cannot come.
// Opens the text overlay with `text` (TEXT_OVERLAY type) and waits for `closed`.
engine::Task<void> show_text_overlay(std::string text, int type);
// UI.Speech.start_dialog(id, speaker, (0, 0)) and waits for `dialog_finished`.
engine::Task<void> speak_dialog(std::string dialogid, engine::Node* speaker);

// --- save records shared by the collectibles

// SAVEDATA[section], made (empty) when it is missing or not a dictionary. The returned
// dictionary shares its contents with the save.
engine::Dictionary save_section(const std::string& section);
// Reports `achievement` through the integration layer.
void report_achievement(const std::string& achievement);
// Logs through the game's debug output (level 2 unless given).
void pickup_log(const std::string& text, int level = 2);

}  // namespace game
