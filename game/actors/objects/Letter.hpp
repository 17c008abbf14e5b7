#pragma once
#include <memory>
#include <string>

#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class Vessa;

// A letter (scene actors/objects/Letter): taken by the player it runs the pickup ceremony,
// records "letter_<version>" and shows its page in the text overlay.
class Letter : public GRABBABLE {
    VCLASS(Letter, GRABBABLE)
public:
    static constexpr int NUMBER_OF_LETTERS = 13;
    static constexpr const char* SAVE_SECTION = "letters";
    static constexpr const char* ACHIEVEMENT = "ACH_ALL_LETTER";

    static void bind(engine::ClassBuilder<Letter>& b);
    // Type LETTER and the name; a version outside 0..12 or one already recorded frees it.
    void self_ready() override;
    // The ceremony when the grabber is a player; nothing for anyone else.
    void get_grabbed(engine::Node* grabber = nullptr) override;
    // The letter's 20 x 20 cell of the sheet, at x = 20 x version.
    std::shared_ptr<engine::Texture> get_atlas_from_sprite() const override;

    int64_t get_version() const { return version; }
    // Also the sprite's frame.
    void set_version(int64_t v);

    int64_t version = 0;
    std::string letter_name;

private:
    void record();
    engine::Task<void> show_page(Vessa* player);
};

}  // namespace game
