// The developers' cheat panel: its shortcuts under the command modifier, and its buttons.
#include "game/global/UI/Cheats.hpp"

#include <cctype>

#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/class_db.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/ui_menus/menus_fixture.hpp"

// The protagonist as far as the cheats change it.
class StandInHero : public engine::Node {
    VCLASS(StandInHero, engine::Node)
public:
    static void bind(engine::ClassBuilder<StandInHero>& b) {
        b.field("speed_modifier", &StandInHero::speed_modifier);
        b.field("invincible", &StandInHero::invincible);
        b.field("collision_disabled", &StandInHero::collision_disabled);
        b.field("collision_mask", &StandInHero::collision_mask);
        b.method("change_color", &StandInHero::change_color);
        b.method("set_abilities", &StandInHero::set_abilities);
    }
    void change_color() { ++color_changes; }
    void set_abilities() { ++ability_reads; }
    int ability_reads = 0;
    double speed_modifier = 1.0;
    bool invincible = false, collision_disabled = false;
    int64_t collision_mask = 0b1111;
    int color_changes = 0;
};
VREGISTER(StandInHero)

// A HUD with a backpack of `free_slots` slots; it counts what the cheat asks of it.
class StandInHud : public game::HUD {
    VCLASS(StandInHud, game::HUD)
public:
    static void bind(engine::ClassBuilder<StandInHud>& b) {
        b.method("add_ability", &StandInHud::add_ability);
        b.method("set_softpause", &StandInHud::set_softpause);
    }
    bool can_add_object() override {
        ++asked;
        return int(packed.size()) < free_slots;
    }
    void add_object(game::GRABBABLE* object) override {
        // By kind: copies in the world take a numeric suffix.
        std::string name = object->get_name();
        while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
        packed.push_back(name);
    }
    void set_health(int h) override { health = h; }
    void add_ability(const std::string& name) { abilities.push_back(name); }
    void set_softpause(bool on) { softpause = on; }
    int free_slots = 2, asked = 0, health = 0;
    bool softpause = true;
    std::vector<std::string> packed, abilities;
};
VREGISTER(StandInHud)

namespace {

class CheatPanel : public MenusFixture {
protected:
    void SetUp() override {
        StandInHero::static_class_info();
        boot_world();
        auto hero = std::make_unique<StandInHero>();
        hero->set_name("Hero");
        hero->add_to_group("players");
        player = tree().get_current_scene()->add_child(std::move(hero));
        step();
    }
    void command_key(engine::Key k, bool command = true) {
        auto down = engine::InputEventKey::make(k, true);
        down->ctrl = command;
        engine::Input::get().parse_input_event(down);
        step();
        auto up = engine::InputEventKey::make(k, false);
        up->ctrl = command;
        engine::Input::get().parse_input_event(up);
        step();
    }
    StandInHero* player = nullptr;
};

TEST_F(CheatPanel, ShortcutsActOnlyWithTheCommandModifierAndNotInADialog) {
    ASSERT_TRUE(game::Cheats::enabled()) << "a debug build shows the panel";
    EXPECT_TRUE(ui_node("PauseMenu/Cheats")->is_visible());
    command_key(engine::Key::F1);
    EXPECT_EQ(player->speed_modifier, 3.0);
    command_key(engine::Key::F1);
    EXPECT_EQ(player->speed_modifier, 1.0) << "twice: back to 1";
    command_key(engine::Key::F1, false);
    EXPECT_EQ(player->speed_modifier, 1.0) << "without the modifier F1 does nothing here";

    command_key(engine::Key::F9);
    EXPECT_DOUBLE_EQ(eng->get_time_scale(), 0.2);
    command_key(engine::Key::F10);
    EXPECT_DOUBLE_EQ(eng->get_time_scale(), 1.0) << "not 4.0";

    command_key(engine::Key::F2);
    EXPECT_TRUE(player->collision_disabled);
    EXPECT_EQ(player->collision_mask, 0b1000);
    command_key(engine::Key::F2);
    EXPECT_EQ(player->collision_mask, 0b1111);

    ui->Speech()->set("is_dialog_active", true);
    command_key(engine::Key::F4);
    command_key(engine::Key::F1);
    EXPECT_FALSE(player->invincible) << "nothing during a dialog";
    EXPECT_EQ(player->speed_modifier, 1.0);
    ui->Speech()->set("is_dialog_active", false);
    command_key(engine::Key::F4);
    EXPECT_TRUE(player->invincible);
}

TEST_F(CheatPanel, TheAbilityGrantGoesInStagesAndFillsTheBackpackWhileSlotsAreFree) {
    StandInHud::static_class_info();
    write_data("global/UI/Hud/Hud.json", R"({"root": {"type": "StandInHud", "name": "Hud"}})");
    for (const char* name : {"StonesSoul", "TitansEye"})
        write_data(std::string("actors/objects/") + name + ".json",
                   std::string(R"({"root": {"type": "GRABBABLE", "name": ")") + name + "\"}}");
    ui->add_player_ui_entites();
    step();
    auto* hud = dynamic_cast<StandInHud*>(ui->Hud());
    ASSERT_NE(hud, nullptr);
    game::Save& save = game::Save::get();
    save.SAVEDATA.set("ingredients", 5);
    auto count = [&](const char* section) { return save.SAVEDATA.get(section, engine::Dictionary()).to_dictionary().size(); };
    struct Row {
        size_t abilities, recipes;
        int free_slots;
        std::vector<std::string> packed;  // by this press
    } rows[] = {
        {8, 0, 2, {"StonesSoul", "StonesSoul"}},
        {11, 0, 2, {}},  // a full backpack: only the ingredients
        {11, 7, 6, {"StonesSoul", "StonesSoul", "StonesSoul", "TitansEye"}},
        {11, 7, 8, {"StonesSoul", "StonesSoul"}},  // the fourth press grants no more, but packs
    };
    size_t packed_before = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        hud->free_slots = r.free_slots;
        hud->asked = 0;
        command_key(engine::Key::F3);
        EXPECT_EQ(count("abilities"), r.abilities) << "press " << i + 1;
        EXPECT_EQ(count("recipes"), r.recipes) << "press " << i + 1;
        EXPECT_EQ(save.SAVEDATA.get("ingredients").to_int(), 5 + 100 * int64_t(i + 1)) << "press " << i + 1;
        EXPECT_EQ(std::vector<std::string>(hud->packed.begin() + long(packed_before), hud->packed.end()), r.packed)
            << "press " << i + 1;
        packed_before = hud->packed.size();
        EXPECT_EQ(hud->asked, 16) << "every object of the list asks for a slot (the HUD's full hint)";
        EXPECT_FALSE(hud->softpause) << "the HUD is shown";
    }
    EXPECT_EQ(hud->abilities.size(), 11u);
    EXPECT_EQ(hud->health, 8);
    EXPECT_EQ(save.SAVEDATA.get("max_health").to_int(), 8);
    EXPECT_EQ(player->ability_reads, 2) << "the abilities are read again after the first two stages";
}

TEST_F(CheatPanel, F12OpensTheCameraOverTheWholeWorldAndShowsEveryRoom) {
    auto cam = std::make_unique<game::PLAYER_CAMERA>();
    cam->set_name("Camera");
    auto* camera = tree().get_current_scene()->add_child(std::move(cam));
    game::WorldManager::get().set_camera(camera);
    auto room = std::make_unique<engine::Node2D>();
    room->set_name("Room");
    room->add_to_group("rooms");
    room->hide();
    auto* r = tree().get_current_scene()->add_child(std::move(room));
    step();
    command_key(engine::Key::F12);
    EXPECT_EQ(camera->get_limits(), (engine::Array{-60000, -60000, 60000, 60000}));
    EXPECT_TRUE(r->is_visible());
    game::WorldManager::get().set_camera(nullptr);
}

TEST_F(CheatPanel, TheColourCycle) {
    struct Row {
        engine::Array from, to;
    } rows[] = {{{1, 1, 1}, {0, 0, 0}}, {{1, 0, 1}, {1, 1, 0}}, {{2, 0, 0}, {0, 0, 0}},
                {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 1}}, {{}, {0, 0, 0}}};
    for (const Row& r : rows) EXPECT_EQ(game::Cheats::next_color(r.from), r.to) << engine::Variant(r.from).to_string();

    auto* cheats = ui_node<game::Cheats>("PauseMenu/Cheats");
    cheats->_on_HairColor_pressed();
    cheats->_on_HairColor_pressed();
    const engine::Dictionary quests = game::Save::get().SAVEDATA.get("quests").to_dictionary();
    EXPECT_EQ(quests.get("rainbowcolor").to_array(), (engine::Array{0, 1, 0}));
    EXPECT_EQ(player->color_changes, 2);
}

// A release build without the feature tag: the panel is hidden and no shortcut acts. The
// gate asks the build kind, which a test may set.
class CheatPanelGatedOff : public CheatPanel {
protected:
    void SetUp() override {
        engine::os::set_debug_build_override(0);
        CheatPanel::SetUp();
    }
    void TearDown() override { engine::os::set_debug_build_override(-1); }
};

TEST_F(CheatPanelGatedOff, NoShortcutActsAndThePanelIsHidden) {
    ASSERT_FALSE(game::Cheats::enabled());
    EXPECT_FALSE(ui_node("PauseMenu/Cheats")->is_visible());
    command_key(engine::Key::F1);
    command_key(engine::Key::F4);
    command_key(engine::Key::F9);
    EXPECT_EQ(player->speed_modifier, 1.0);
    EXPECT_FALSE(player->invincible);
    EXPECT_DOUBLE_EQ(eng->get_time_scale(), 1.0);
    // The feature tag opens it in such a build.
    engine::ProjectSettings::add_feature(game::Cheats::FEATURE);
    EXPECT_TRUE(game::Cheats::enabled());
}

}  // namespace
