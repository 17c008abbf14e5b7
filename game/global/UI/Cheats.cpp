#include "game/global/UI/Cheats.hpp"

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/ObjectKinds.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Integration.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UI/UI.hpp"
#include "game/scenes/WorldManager.hpp"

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
    b.method("_on_Abilities_pressed", &Cheats::_on_Abilities_pressed);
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
        case engine::Key::F3: _on_Abilities_pressed(); break;
        case engine::Key::F4: _on_Invincible_pressed(); break;
        case engine::Key::F5: _on_StopNpcs_pressed(); break;
        case engine::Key::F6: save_game(); break;
        case engine::Key::F7: kill_players(); break;
        case engine::Key::F9: toggle_time_scale(0.2); break;
        case engine::Key::F10: toggle_time_scale(4.0); break;
        case engine::Key::F12: open_camera_limits(); break;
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

const std::vector<const char*>& Cheats::stage_abilities(int stage) {
    static const std::vector<const char*> first = {"BACKPACK", "BACKPACK2", "BONEROOT", "COPPERFEATHER",
                                                   "MAP_FRM",  "MAP_FRST",  "MAP_MNT", "MAP_ISL"};
    static const std::vector<const char*> second = {"BACKPACK3", "BANSHEESTREAK", "MAP_CR"};
    static const std::vector<const char*> none;
    return stage == 1 ? first : stage == 2 ? second : none;
}

const std::vector<const char*>& Cheats::granted_recipes() {
    static const std::vector<const char*> recipes = {"STONESSOUL",  "WITHEREDROSE", "ANTLER",      "INFINITEBRANCH",
                                                     "TITANSEYE",   "FADINGLIGHT",  "BOOTWITHAHAT"};
    return recipes;
}

const std::vector<const char*>& Cheats::granted_objects() {
    static const std::vector<const char*> objects = {
        "StonesSoul",   "StonesSoul", "StonesSoul",     "TitansEye",    "TitansEye",
        "TitansEye",    "FlockOfLaughter", "FlockOfLaughter", "FlockOfLaughter", "BootWithAHat",
        "CopperEgg",    "InfiniteBranch",  "UmbrellaFrog",    "Antler",          "SpiritFruit_SadPeanut",
        "FadingLight"};
    return objects;
}

void Cheats::_on_Abilities_pressed() {
    UI* ui = UI::try_get();
    if (ui) ui->show_hint("ABILITIES");
    ++ability_stage_;
    Save* save = Save::try_get();
    if (!save) return;
    HUD* hud = ui ? dynamic_cast<HUD*>(ui->Hud()) : nullptr;
    const std::vector<const char*>& abilities = stage_abilities(ability_stage_);
    if (!abilities.empty()) {
        engine::Dictionary owned = save->SAVEDATA.get("abilities", engine::Dictionary()).to_dictionary();
        for (const char* name : abilities) {
            owned.set(name, true);
            if (hud) hud->call_if_exists("add_ability", std::string(name));
        }
        save->SAVEDATA.set("abilities", owned);
        if (ability_stage_ == 1) {
            save->SAVEDATA.set("max_health", GRANTED_HEALTH);
            if (hud) hud->set_health(GRANTED_HEALTH);
        }
        for (engine::Node* player : group(this, "players")) player->call_if_exists("set_abilities");
    } else if (ability_stage_ == 3) {
        engine::Dictionary learnt = save->SAVEDATA.get("recipes", engine::Dictionary()).to_dictionary();
        for (const char* name : granted_recipes()) learnt.set(name, true);
        save->SAVEDATA.set("recipes", learnt);
    }
    grant_objects();
    save->SAVEDATA.set("ingredients", save->SAVEDATA.get("ingredients", int64_t(0)).to_int() + GRANTED_INGREDIENTS);
    if (hud) hud->call_if_exists("set_softpause", false);
}

void Cheats::grant_objects() {
    UI* ui = UI::try_get();
    HUD* hud = ui ? dynamic_cast<HUD*>(ui->Hud()) : nullptr;
    if (!hud) return;
    WorldManager* wm = WorldManager::try_get();
    engine::Node* place = wm ? wm->get_foreground() : nullptr;
    for (const char* name : granted_objects()) {
        // Asked for every object, so a full backpack shows its hint once per object.
        if (!hud->can_add_object()) continue;
        const std::string path = object_scene_path(name);
        auto scene = path.empty() ? nullptr : engine::PackedScene::load(path);
        std::unique_ptr<GRABBABLE> object = scene ? scene->instance_as<GRABBABLE>() : nullptr;
        if (!object) {
            engine::log::error(std::string("Cheats: no carried object scene actors/objects/") + name + " to grant");
            continue;
        }
        // The HUD takes objects out of the world, as from her hands.
        GRABBABLE* raw = object.get();
        if (place) place->add_child(std::move(object));
        else if (engine::SceneTree* tree = get_tree(); tree && tree->get_current_scene())
            tree->get_current_scene()->add_child(std::move(object));
        else continue;
        hud->add_object(raw);
    }
}

void Cheats::open_camera_limits() {
    if (UI* ui = UI::try_get()) ui->show_hint("CAMERA LIMITS");
    WorldManager* wm = WorldManager::try_get();
    if (auto* camera = wm ? dynamic_cast<PLAYER_CAMERA*>(wm->get_camera()) : nullptr)
        camera->set_limits(engine::Array{-60000, -60000, 60000, 60000});
    for (engine::Node* room : group(this, "rooms"))
        if (auto* item = dynamic_cast<engine::CanvasItem*>(room)) item->show();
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
