#include "game/global/UI/Cheats.hpp"

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Integration.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/UI.hpp"

namespace game {

VREGISTER(Cheats)

namespace {

const engine::Array& color_cycle_entry(size_t i) {
    static const std::vector<engine::Array> cycle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                                     {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
    return cycle[i % cycle.size()];
}
constexpr size_t CYCLE_LENGTH = 8;

std::vector<engine::Node*> group(engine::Node* any, const char* name) {
    engine::SceneTree* tree = any->get_tree();
    return tree ? tree->get_nodes_in_group(name) : std::vector<engine::Node*>{};
}

}  // namespace

void Cheats::bind(engine::ClassBuilder<Cheats>& b) {
    b.method("_on_Fast_pressed", &Cheats::_on_Fast_pressed);
    b.method("_on_Ghost_pressed", &Cheats::_on_Ghost_pressed);
    b.method("_on_Invincible_pressed", &Cheats::_on_Invincible_pressed);
    b.method("_on_StopNpcs_pressed", &Cheats::_on_StopNpcs_pressed);
    b.method("_on_NoHUD_pressed", &Cheats::_on_NoHUD_pressed);
    b.method("_on_HairColor_pressed", &Cheats::_on_HairColor_pressed);
    b.method("_on_ResetStats_pressed", &Cheats::_on_ResetStats_pressed);
    b.method("_on_Minimap_pressed", &Cheats::_on_Minimap_pressed);
}

bool Cheats::enabled() { return engine::os::is_debug_build() || engine::ProjectSettings::has_feature(FEATURE); }

void Cheats::_ready() {
    set_process(false);
    const bool on = enabled();
    set_visible(on);
    set_process_unhandled_key_input(on);
}

bool Cheats::dialog_active() const {
    UI* ui = UI::try_get();
    engine::Node* speech = ui ? ui->Speech() : nullptr;
    return speech && speech->get("is_dialog_active").to_bool();
}

void Cheats::_unhandled_key_input(const engine::InputEvent& event) {
    const auto* key = event.as<engine::InputEventKey>();
    if (!key || !key->pressed || key->echo || !key->is_command() || dialog_active()) return;
    UI* ui = UI::try_get();
    switch (key->keycode) {
        case engine::Key::F1: _on_Fast_pressed(); break;
        case engine::Key::F2: _on_Ghost_pressed(); break;
        case engine::Key::F4: _on_Invincible_pressed(); break;
        case engine::Key::F5: _on_StopNpcs_pressed(); break;
        case engine::Key::F6: save_game(); break;
        case engine::Key::F7: kill_players(); break;
        case engine::Key::F9: toggle_time_scale(0.2); break;
        case engine::Key::F10: toggle_time_scale(4.0); break;
        default: return;
    }
    (void)ui;
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

void Cheats::toggle_time_scale(double other) {
    engine::Engine* eng = engine::Engine::try_get();
    if (!eng) return;
    eng->set_time_scale(eng->get_time_scale() != 1.0 ? 1.0 : other);
}

void Cheats::_on_Fast_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("FAST");
    for (engine::Node* player : group(this, "players"))
        player->set("speed_modifier", player->get("speed_modifier").to_float() > 1 ? 1.0 : 3.0);
}

void Cheats::_on_Ghost_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("GHOST");
    for (engine::Node* player : group(this, "players")) {
        const bool disabled = player->get("collision_disabled").to_bool();
        int64_t mask = player->get("collision_mask").to_int();
        mask = disabled ? (mask | 0b111) : (mask & ~int64_t(0b111));
        player->set("collision_mask", mask);
        player->set("collision_disabled", !disabled);
    }
}

void Cheats::_on_Invincible_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("INVINCIBLE");
    for (engine::Node* player : group(this, "players")) player->set("invincible", !player->get("invincible").to_bool());
}

void Cheats::_on_StopNpcs_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("STOP NPCS");
    for (engine::Node* npc : group(this, "npcs"))
        npc->call_if_exists("get_hurt", 10, engine::Variant(), engine::Vector2(-1, 0));
}

void Cheats::save_game() {
    if (Save* save = Save::try_get()) save->save();
    if (UI* ui = UI::try_get()) ui->show_hint("SAVED");
}

void Cheats::kill_players() {
    if (UI* ui = UI::try_get()) ui->show_hint("DEATH");
    for (engine::Node* player : group(this, "players")) player->call_if_exists("get_hurt", 100);
}

void Cheats::_on_NoHUD_pressed() {
    UI* ui = UI::try_get();
    if (!ui) return;
    ui->show_hint("HIDE HUD");
    if (engine::Node* hud = ui->Hud())
        for (const char* part : {"CurrentItem", "Panel", "Health", "HudHint", "Ingredients", "LightBar"})
            if (auto* item = hud->get_node_as<engine::CanvasItem>(part)) item->hide();
    if (auto* icon = ui->get_node_as<engine::CanvasItem>("SaveIcon")) {
        engine::Color c = icon->get_modulate();
        c.a = 0;
        icon->set_modulate(c);
    }
}

engine::Array Cheats::next_color(const engine::Array& current) {
    for (size_t i = 0; i < CYCLE_LENGTH; ++i)
        if (color_cycle_entry(i) == current) return color_cycle_entry(i + 1).duplicate();
    return color_cycle_entry(0).duplicate();
}

void Cheats::_on_HairColor_pressed() {
    Save* save = Save::try_get();
    if (!save) return;
    engine::Dictionary quests = save->SAVEDATA.get("quests", engine::Dictionary()).to_dictionary();
    quests.set("rainbowcolor", next_color(quests.get("rainbowcolor", engine::Array()).to_array()));
    for (engine::Node* player : group(this, "players")) player->call_if_exists("change_color");
}

void Cheats::_on_ResetStats_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("RESET ACHIEVEMENTS");
    if (Integration* integration = Integration::try_get()) integration->reset_stats();
}

void Cheats::_on_Minimap_pressed() {
    UI* ui = UI::try_get();
    engine::Node* hud = ui ? ui->Hud() : nullptr;
    if (auto* map = hud ? hud->get_node_as<engine::CanvasItem>("Minimap") : nullptr)
        map->set_visible(!map->is_visible());
}

}  // namespace game
