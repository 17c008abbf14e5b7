#pragma once
#include <memory>
#include <string>

#include "engine/scene/task.hpp"
#include "game/actors/objects/PLUG.hpp"

namespace game {

// The upgrade component of the quest machine (scene actors/objects/UpgradeComponent). Only one
// is ever about; it is gone once the machine is upgraded.
class UpgradeComponent : public PLUG {
    VCLASS(UpgradeComponent, PLUG)
public:
    static constexpr const char* DONE_QUEST = "dfs_upgraded";
    static constexpr const char* TEXT_KEY = "COMPONENT_UPGRADE";
    // Its icon is the sixth cell of the component sheet.
    static constexpr double ICON_X = 120, ICON_W = 20, ICON_H = 16;

    // Type UPGRADE; one idle frame later, placed by a room, frees itself once the machine is
    // upgraded or while another upgrade component is about.
    void self_ready() override;
    std::string get_description() const override;
    std::shared_ptr<engine::Texture> get_atlas_from_sprite() const override;

private:
    engine::Task<void> check_after_frame();
};

}  // namespace game
