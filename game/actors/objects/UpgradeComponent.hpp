#pragma once
#include <memory>
#include <string>

#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class SOCKET;

// The upgrade component of the quest machine (scene actors/objects/UpgradeComponent). Only one
// is ever about; it is gone once the machine is upgraded.
class UpgradeComponent : public GRABBABLE {
    VCLASS(UpgradeComponent, GRABBABLE)
public:
    static constexpr const char* DONE_QUEST = "dfs_upgraded";
    static constexpr const char* TEXT_KEY = "COMPONENT_UPGRADE";
    // Its icon is the sixth cell of the component sheet.
    static constexpr double ICON_X = 120, ICON_W = 20, ICON_H = 16;

    static void bind(engine::ClassBuilder<UpgradeComponent>& b);
    // Type UPGRADE; one idle frame later, placed by a room, frees itself once the machine is
    // upgraded or while another upgrade component is about.
    void self_ready() override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_direction = {}) override;
    void self_physics_process(double delta) override;
    void set_planted(SOCKET* socket);
    std::string get_description() const override;
    std::shared_ptr<engine::Texture> get_atlas_from_sprite() const override;

    bool is_planted = false;
    engine::Handle<SOCKET> _socket;

private:
    engine::Task<void> check_after_frame();
    void set_planted_bound(engine::Node* socket);
};

}  // namespace game
