// The developers' cheat panel: its shortcuts under the command modifier, and its buttons.
#include "game/global/UI/Cheats.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/class_db.hpp"
#include "game/global/Save.hpp"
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
    }
    void change_color() { ++color_changes; }
    double speed_modifier = 1.0;
    bool invincible = false, collision_disabled = false;
    int64_t collision_mask = 0b1111;
    int color_changes = 0;
};
VREGISTER(StandInHero)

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

}  // namespace
