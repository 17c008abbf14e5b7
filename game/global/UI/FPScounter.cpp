/*
 * Writes the rounded frame rate into a label each frame, with visibility and processing switched
 * together by one setting that is read at start and on each configuration change.
 */
#include "game/global/UI/FPScounter.hpp"

#include <cmath>
#include <string>

#include "engine/scene/engine.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"

namespace game {

VREGISTER(FPScounter)

void FPScounter::bind(engine::ClassBuilder<FPScounter>& b) { b.method("apply_setting", &FPScounter::apply_setting); }

FPScounter::FPScounter() { set_name("FPScounter"); }

void FPScounter::_ready() {
    hide();
    if (Config* config = Config::try_get())
        config->connect(names::CONFIG_CHANGED, this, &FPScounter::on_config_changed);
    apply_setting();
}

void FPScounter::apply_setting() {
    Config* config = Config::try_get();
    // Without a Config the setting counts as off.
    const bool on = config && config->get_setting(names::DISPLAY, SETTING, false).to_bool();
    set_visible(on);
    set_process(on);
}

void FPScounter::_process(double) {
    const engine::Engine* e = engine::Engine::try_get();
    // Rounds to the nearest whole number: 59.6 shows as 60, and a missing engine as 0.
    set_text(std::to_string(e ? std::lround(e->get_frames_per_second()) : 0L));
}

}  // namespace game
