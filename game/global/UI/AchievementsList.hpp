#pragma once
#include <array>
#include <string>

#include "engine/gui/box_container.hpp"
#include "engine/gui/scroll_container.hpp"

namespace game {

// One row of the achievements list (scene "global/UI/AchievementItem"), named by its id: the
// icon in its achieved or not-achieved form, the title, and the description once achieved.
class AchievementItem : public engine::HBoxContainer {
    VCLASS(AchievementItem, engine::HBoxContainer)
public:
    static constexpr const char* ICON_FOLDER = "global/UI/assets/achievements/";
    static void bind(engine::ClassBuilder<AchievementItem>& b);
    void _ready() override;
    void set_data(bool active);
    static std::string icon_path(const std::string& id, bool active);

private:
    void refresh_texts();
};

// The achievements panel of the pause menu (its child "AchievementsList", scene
// "global/UI/AchievementsList"): the pause menu's Back first, then one row per achievement in
// a fixed order, each read from the save data every time the panel shows. Only a stored true
// counts as achieved. The rows take the focus, so a pad walks down the column and the view
// follows. Cancelling is the pause menu's: it closes as a whole.
class AchievementsList : public engine::ScrollContainer {
    VCLASS(AchievementsList, engine::ScrollContainer)
public:
    static constexpr const char* ROW_SCENE = "global/UI/AchievementItem";
    static const std::array<const char*, 20> ACHIEVEMENTS;

    static void bind(engine::ClassBuilder<AchievementsList>& b);
    void _ready() override;
    void _process(double delta) override;
    // Every row from the save data.
    void refresh();

private:
    void on_visibility_changed();
};

}  // namespace game
