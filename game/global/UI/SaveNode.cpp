/*
 * Turns a save dictionary into the texts and icons of one slot row, and input on that row into
 * signals. _ready has to run before the first set_data, because it records the scene's backpack
 * picture that set_data falls back to. set_data also settles empty_, which refresh_title reads, so
 * a configuration change can rewrite the title without the save data.
 */
#include "game/global/UI/SaveNode.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/resource_loader.hpp"
#include "engine/gui/base_button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/signal_names.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

using engine::TranslationServer;

VREGISTER(SaveNode)

void SaveNode::bind(engine::ClassBuilder<SaveNode>& b) {
    b.method("set_data", &SaveNode::set_data);
    b.signal(PRESSED);
    b.signal(DELETE);
}

SaveNode::SaveNode() { set_focus_mode(FocusMode::ALL); }

void SaveNode::_ready() {
    if (auto* del = get_node_as<engine::BaseButton>("Delete")) {
        del->connect(engine::gui::signals::FOCUS_ENTERED, this, &SaveNode::on_delete_focus_entered);
        del->connect(engine::gui::signals::FOCUS_EXITED, this, &SaveNode::on_delete_focus_exited);
        del->connect(engine::gui::signals::PRESSED, this, &SaveNode::on_delete_pressed);
    }
    // Read before set_data can put another picture on the icon; afterwards the scene's own path
    // would be lost.
    if (auto* icon = get_node_as<engine::TextureRect>("Container/Abilities/BACKPACK"); icon && icon->get_texture())
        own_backpack_icon_ = icon->get_texture()->get_path();
    // The title is translated text, so it is built again whenever the configuration changes.
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &SaveNode::refresh_title);
}

void SaveNode::on_delete_focus_entered() { set_modulate(UI::FOCUS_COLOR); }

void SaveNode::on_delete_focus_exited() {
    // Focus may have moved from the delete button to the slot itself; the row then keeps its focus
    // colour.
    if (!has_focus()) set_modulate(UI::UNFOCUS_COLOR);
}

void SaveNode::_gui_input(const engine::InputEvent& event) {
    // Touches return before the action checks, so one event emits PRESSED at most once.
    if (const auto* touch = event.as<engine::InputEventScreenTouch>()) {
        if (touch->pressed) grab_focus();
        else emit_signal(PRESSED);
        accept_event();
        return;
    }
    if (event.is_action_pressed(ui::ACTION_ACCEPT)) {
        grab_focus();
        accept_event();
    } else if (event.is_action_released(ui::ACTION_ACCEPT)) {
        accept_event();
        emit_signal(PRESSED);
    }
}

// Leftover seconds are dropped: 3725.9 becomes 3725, which is 1 hour and 62 - 60 = 2 minutes, so
// "01:02". A negative play time counts as 0.
std::string SaveNode::time_text(double playtime) {
    const int64_t t = playtime > 0 ? int64_t(playtime) : 0;
    const int64_t hours = t / 3600;
    const int64_t minutes = t / 60 - 60 * hours;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes));
    return buf;
}

std::string SaveNode::percent_text(double percent) {
    char buf[64];
    // The fewest decimals that read back as the same value: 37.5, 12, 0.25.
    for (int decimals = 0; decimals <= 15; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, percent);
        if (std::strtod(buf, nullptr) == percent) break;
    }
    // For 37.5 the first try gives "38", which does not read back as 37.5, and the second gives
    // "37.5", which does. A value that never matches keeps its 15 decimals.
    return std::string(buf) + "%";
}

void SaveNode::refresh_title() {
    auto* title = get_node_as<engine::Label>("Container/Info/Title");
    if (!title) return;
    title->set_text(empty_ ? TranslationServer::tr("G_EMPTY")
                           : TranslationServer::tr("G_SAVE") + " " + std::to_string(shown_number()));
}

void SaveNode::set_data(const engine::Dictionary& save_data) {
    auto* time = get_node_as<engine::Label>("Container/Info/Time");
    auto* progress = get_node_as<engine::Label>("Container/Abilities/Progress");
    engine::Node* abilities = get_node_or_null("Container/Abilities");
    auto* del = get_node_as<engine::BaseButton>("Delete");
    empty_ = save_data.empty();
    if (empty_) {
        Helper::debug_output("Savedata is emty", 2);
        set_focus_neighbour(FOCUS_RIGHT, "");
        if (time) time->set_text("00:00");
        if (progress) progress->set_text("0%");
        // This hides the progress label too, a child of the same container; the filled branch
        // shows it again.
        if (abilities)
            for (int i = 0; i < abilities->get_child_count(); ++i)
                if (auto* c = dynamic_cast<engine::Control*>(abilities->get_child(i))) c->hide();
        if (del) del->set_disabled(true);
        refresh_title();
        return;
    }
    if (time) time->set_text(time_text(save_data.get("playtime", 0.0).to_float()));
    const engine::Dictionary held = save_data.get("abilities", engine::Dictionary()).to_dictionary();
    const engine::Dictionary quests = save_data.get("quests", engine::Dictionary()).to_dictionary();
    if (abilities) {
        for (int i = 0; i < abilities->get_child_count(); ++i) {
            auto* c = dynamic_cast<engine::Control*>(abilities->get_child(i));
            if (!c) continue;
            // An icon's node name is the key looked up in the abilities, except for two icons that
            // depend on quests. Only the presence of a key counts, not its value.
            const std::string name(c->get_name());
            if (name == "Progress") continue;
            if (name == "Conductor") c->set_visible(quests.has("conductor_defeated"));
            else if (name == "Painter") c->set_visible(quests.has("ending_reached"));
            else c->set_visible(held.has(name));
        }
    }
    // BACKPACK3 wins over BACKPACK2 when both are held. With neither, the recorded picture is put
    // back, since an earlier call may have replaced it.
    if (auto* icon = get_node_as<engine::TextureRect>("Container/Abilities/BACKPACK")) {
        const std::string path = held.has("BACKPACK3")   ? BACKPACK3_ICON
                                 : held.has("BACKPACK2") ? BACKPACK2_ICON
                                                         : own_backpack_icon_;
        if (!path.empty()) icon->set_texture(engine::ResourceLoader::load_as<engine::Texture>(path));
    }
    if (progress) {
        progress->show();
        progress->set_text(percent_text(Helper::get_save_percentage(save_data)));
    }
    if (del) {
        set_focus_neighbour(FOCUS_RIGHT, get_path_to(del));
        del->set_focus_neighbour(FOCUS_LEFT, del->get_path_to(this));
        del->set_disabled(false);
    }
    refresh_title();
}

}  // namespace game
