#pragma once
#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A witch's eyeball (scene actors/objects/EyeballObject), carried to her; she smashes it when
// it reaches her, which records "eyeball_<version>" and saves at once.
class EyeballObject : public GRABBABLE {
    VCLASS(EyeballObject, GRABBABLE)
public:
    static constexpr int NBR_OF_EYEBALLS = 12;
    static constexpr const char* SAVE_SECTION = "eyeballs";
    static constexpr const char* ACHIEVEMENT = "ACH_ALL_EYEBALLS";

    static void bind(engine::ClassBuilder<EyeballObject>& b);
    // Frees itself at once (with a log line) for a version outside 0 to 11. One idle frame
    // later: type EYEBALL; frees itself when recorded, or, placed by a room, when another
    // eyeball of its version is about (the same one carried in by her).
    void self_ready() override;
    void smash();

    engine::Array get_save_parameters() const override;
    void set_save_parameters(const engine::Array& parameters) override;
    std::string key() const { return "eyeball_" + std::to_string(version); }

    int64_t version = 0;

private:
    engine::Task<void> check_after_frame();
    engine::Task<void> smash_sequence();
    bool smashed_ = false;
};

}  // namespace game
