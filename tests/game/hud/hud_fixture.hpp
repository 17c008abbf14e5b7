#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/gui/label.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UI/Hud/HudQuickSelect.hpp"
#include "tests/game/ui/ui_fixture.hpp"

// A carried object of the tests: a version, save parameters [version], and a note of whether
// its parameters were set before it entered the tree.
class TestPacked : public game::GRABBABLE {
    VCLASS(TestPacked, game::GRABBABLE)
public:
    static void bind(engine::ClassBuilder<TestPacked>& b) { b.field("version", &TestPacked::version); }
    engine::Array get_save_parameters() const override { return {version}; }
    void set_save_parameters(const engine::Array& p) override {
        if (!p.empty()) version = int(p[0].to_int());
        set_outside_tree = !is_inside_tree();
        ++sets;
    }
    int version = 0;
    bool set_outside_tree = false;
    int sets = 0;
};

// The game booted headless on the real data, a plain scene current, and stand-ins in the test's
// own data folder: "actors/objects/ComponentFloppy" (a component of version 1) and
// "actors/objects/TestPacked".
class HudFixture : public UIFixture {
protected:
    void SetUp() override {
        TestPacked::static_class_info();
        write_data("actors/objects/ComponentFloppy.json",
                   R"({"root": {"type": "TestPacked", "name": "ComponentFloppy", "props": {"type": 9, "version": 1}}})");
        write_data("actors/objects/TestPacked.json",
                   R"({"root": {"type": "TestPacked", "name": "TestPacked", "props": {"version": 0}, "children": [
                     {"type": "Sprite", "name": "Sprite", "props": {"texture": "actors/utils/assets/Eye_DFS.png"}}]}})");
        boot();
        room = set_scene("Room");
    }
    engine::Dictionary& savedata() { return game::Save::get().SAVEDATA; }
    void own(const char* ability) {
        engine::Dictionary abilities = savedata().get("abilities", engine::Dictionary()).to_dictionary();
        abilities.set(ability, true);
        savedata().set("abilities", abilities);
    }
    void set_quest(const char* quest) {
        engine::Dictionary quests = savedata().get("quests", engine::Dictionary()).to_dictionary();
        quests.set(quest, true);
        savedata().set("quests", quests);
    }
    // A fresh HUD from its scene, as the world makes it; one frame later its floppy check ran.
    game::HUD* make_hud() {
        ui->remove_player_ui_entites();
        ui->add_player_ui_entites();
        step(2);
        return hud();
    }
    game::HUD* hud() const { return dynamic_cast<game::HUD*>(ui->Hud()); }
    game::HudQuickSelect* ring() const { return hud() ? hud()->QuickSelect() : nullptr; }
    // An object from its scene, in the room.
    game::GRABBABLE* add_object(const std::string& kind) {
        auto scene = engine::PackedScene::load("actors/objects/" + kind);
        auto node = scene ? scene->instance() : nullptr;
        auto* g = dynamic_cast<game::GRABBABLE*>(node.get());
        if (!g) return nullptr;
        room->add_child(std::move(node));
        return g;
    }
    // Packs one object of each kind, in order, through add_object as the protagonist does.
    void pack(std::initializer_list<const char*> kinds) {
        for (const char* k : kinds) hud()->add_object(add_object(k));
    }
    std::vector<std::string> slot_kinds() const {
        std::vector<std::string> out;
        for (int i = 0; i < int(hud()->object_list.size()); ++i) {
            game::GRABBABLE* g = hud()->slot(i);
            out.push_back(g ? g->get_object_name() : "");
        }
        return out;
    }
    std::vector<std::string> container_names() const {
        std::vector<std::string> out;
        for (engine::Control* c : ring()->containers()) out.push_back(c->get_name());
        return out;
    }
    int floppies() {
        int n = 0;
        for (engine::Node* node : tree().get_nodes_in_group("grabbables"))
            if (node->get_name().rfind("ComponentFloppy", 0) == 0) ++n;
        return n;
    }
    engine::Node* room = nullptr;
};
