#pragma once
#include <string>

#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class Vessa;

// A petal (scene actors/objects/Petal): taken by the player it runs the pickup ceremony, and
// raises her maximum health by one. One petal per room: the key is "<room>/Petal".
class Petal : public GRABBABLE {
    VCLASS(Petal, GRABBABLE)
public:
    static constexpr const char* ACHIEVEMENT = "ACH_ALL_PETALS";
    static constexpr int ACHIEVEMENT_HEALTH = 12;
    static constexpr const char* HEALTH_CLOUD = "HealthCloud";
    static constexpr const char* DIALOG = "PETAL_DESC";

    static void bind(engine::ClassBuilder<Petal>& b);
    // Reads the room's name (the node two levels up, while still in its room) and frees
    // itself when the room's petal is recorded.
    void self_ready() override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    std::string save_key() const { return room_name + "/Petal"; }

    std::string room_name;

private:
    void record();
    engine::Task<void> bloom(Vessa* player);
};

}  // namespace game
