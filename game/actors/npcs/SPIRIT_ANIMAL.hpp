#pragma once
#include <optional>
#include <string>

#include "game/actors/npcs/NPC.hpp"

namespace game {

// Base of the four spirit animals (monkey, elephant, partridge, hare). Their stage is stored
// under the animal's name in SAVEDATA["quests"]; an absent key means the animal was never met,
// and a stored stage only rises. Props read the stages now; the animals extend this class.
class SPIRIT_ANIMAL : public NPC {
    VCLASS(SPIRIT_ANIMAL, NPC)
public:
    enum Stage { INITIAL = 0, MEET = 1, PREBOSS = 2, POSTBOSS = 3, SAVED = 4 };
    static void bind(engine::ClassBuilder<SPIRIT_ANIMAL>&) {}

    // The stored stage of `animal` ("elephant", "partridge" ...), none when never met.
    static std::optional<int64_t> stage_of(const std::string& animal);
};

}  // namespace game
