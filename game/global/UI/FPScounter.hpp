#pragma once
#include "engine/gui/label.hpp"

namespace game {

// The frame-rate label: visible exactly while the setting display/show_fps is on, and then
// showing the measured frames per second, refreshed every frame. Hidden, it costs nothing.
class FPScounter : public engine::Label {
    VCLASS(FPScounter, engine::Label)
public:
    static constexpr const char* SETTING = "show_fps";

    FPScounter();
    static void bind(engine::ClassBuilder<FPScounter>& b);

    void _ready() override;
    void _process(double delta) override;

    // Reads the setting again (on every config_changed).
    void apply_setting();

private:
    void on_config_changed() { apply_setting(); }
};

}  // namespace game
