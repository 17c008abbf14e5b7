/*
 * Stands in for a platform backend: it switches off its own per-frame processing and turns a
 * reported achievement into a hint if the active save does not list the id.
 */
#include "game/global/NoIntegration.hpp"

#include "engine/text/translation_server.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Save.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(IntegrationBackend)
VREGISTER(NoIntegration)

NoIntegration::NoIntegration() { set_name("PlattformIntegration"); }

void NoIntegration::init_integration_scenario() {
    Helper::print("----------integration is disabled----------");
    set_process(false);
}

bool NoIntegration::is_new_achievement(const std::string& achievement_id) {
    // Without a save every id counts as new, so the hint shows on each report.
    Save* save = Save::try_get();
    if (!save) return true;
    return !save->SAVEDATA.get("achievements", engine::Dictionary()).to_dictionary().has(achievement_id);
}

void NoIntegration::set_achievement(const std::string& achievement_id) {
    // The save is only read here, so an id must be reported before it is recorded, or no hint
    // appears.
    if (!is_new_achievement(achievement_id)) return;
    if (UIInterface* ui = UIInterface::try_get()) ui->show_hint(engine::TranslationServer::tr("NEW_ACHIEVEMENT"));
}

}  // namespace game
