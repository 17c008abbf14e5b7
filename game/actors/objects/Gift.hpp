#pragma once
#include <string>

#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class Vessa;

// A gift, the glasses the robot can wear (scene actors/objects/Gift): taken by the player it
// runs the pickup ceremony, records "gift_<version>" and she says a line about it. The witch
// and the shops set `version` before they add a gift to the world.
class Gift : public GRABBABLE {
    VCLASS(Gift, GRABBABLE)
public:
    static constexpr int NBR_OF_GIFTS = 12;
    // Versions 6 to 11 reuse the lines of 0 to 5.
    static constexpr int NBR_OF_LINES = 6;
    static constexpr const char* SAVE_SECTION = "gifts";
    static constexpr const char* ACHIEVEMENT = "ACH_ALL_GIFTS";
    static constexpr const char* SPRITE = "Customization";

    static void bind(engine::ClassBuilder<Gift>& b);
    // Type GIFT and the name; a version outside 0..11 or one already recorded frees it.
    void self_ready() override;
    // The ceremony for a player; any other grabber (a tree) only makes it ungrabbable.
    void get_grabbed(engine::Node* grabber = nullptr) override;

    int64_t get_version() const { return version; }
    // Also the frame of Customization.
    void set_version(int64_t v);
    // "DFS_GLASS_<version mod 6>".
    std::string dialog_id() const;

    int64_t version = 0;
    std::string gift_name;

private:
    void record();
    engine::Task<void> say_line(Vessa* player);
};

}  // namespace game
