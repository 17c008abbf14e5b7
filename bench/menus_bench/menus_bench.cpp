// The cost of the menus as the player meets them. The whole game runs headless (null render
// and audio devices) with every singleton and the whole UI scene in the tree and listening.
//
// config_write_ms: one settings write as a dragged slider makes it (the music slider stepping
// by 1 dB: the bus, the stored value, config_changed and every listener's refresh), the mean
// of 1000 writes between two values after a warm-up of 50, with the settings screen shown.
// compendium_open_ms: opening the compendium with 60 entries (each instancing its object
// scene for the icon and description), the frames of the opening included, the mean of 100
// openings after a warm-up of 5.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "bench/support/game_bench.hpp"
#include "engine/gui/range.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/global/Config.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/LetterList.hpp"
#include "game/global/UI/UI.hpp"

namespace {

constexpr int WARM_UP = 50;
constexpr int WRITES = 1000;
constexpr int ENTRIES = 60;
constexpr int OPENINGS = 100;
constexpr int FRAMES_PER_OPENING = 3;  // the wait before the rows are built, the build, one drawn

}  // namespace

int main() {
    GameBench bench("menus_bench");
    for (int i = 0; i < ENTRIES; ++i) {
        const std::string name = "Thing" + std::to_string(100 + i);
        bench.write_data("actors/objects/" + name + ".json",
                         R"({"root": {"type": "Sprite", "name": ")" + name +
                             R"(", "props": {"texture": "actors/objects/assets/Letters.png"}}})");
    }
    int result = 0;
    {
        if (!bench.start()) return 3;
        engine::Engine& eng = bench.eng();
        bench.set_scene<engine::Node>("StartScreen");
        game::UI* ui = game::UI::try_get();
        auto* slider =
            ui ? ui->get_node_as<engine::Range>("Settings/SettingsList/VBoxContainer/MusicVolume/MusicVolume")
               : nullptr;
        if (!slider) {
            std::fprintf(stderr, "menus_bench: no music slider in the settings screen\n");
            return 4;
        }
        eng.step(engine::Engine::TICK);
        ui->_on_Settings_pressed();
        for (int f = 0; f < 3; ++f) eng.step(engine::Engine::TICK);

        int n = 0;
        auto write = [&] { slider->set_value(n++ % 2 ? -20.0 : -21.0); };
        for (int i = 0; i < WARM_UP; ++i) write();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < WRITES; ++i) write();
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("config_write_ms %.4f\n", std::chrono::duration<double, std::milli>(t1 - t0).count() / WRITES);
        const double stored = game::Config::get().get_setting("audio", "musicvolume").to_float();
        if (std::abs(stored - slider->get_value()) > 1e-9) {
            std::fprintf(stderr, "menus_bench: the stored volume %.2f is not the slider's %.2f\n", stored,
                         slider->get_value());
            result = 5;
        }

        engine::Dictionary items;
        for (int i = 0; i < ENTRIES; ++i) {
            engine::Dictionary entry;
            entry.set("new", i % 2 == 0);
            entry.set("path", "actors/objects/Thing" + std::to_string(100 + i));
            items.set("Thing" + std::to_string(100 + i), entry);
        }
        game::Save::get().SAVEDATA.set("items", items);
        auto owner = std::make_unique<engine::Node>();
        owner->set_name("Map");
        owner->add_child(engine::PackedScene::load("global/UI/Compendium")->instance());
        engine::Node* map = eng.tree().get_current_scene()->add_child(std::move(owner));
        eng.step(engine::Engine::TICK);
        auto* compendium = dynamic_cast<game::Compendium*>(map->get_child(0));
        if (!compendium) {
            std::fprintf(stderr, "menus_bench: no compendium\n");
            return 6;
        }
        auto open = [&] {
            compendium->activate(nullptr);
            for (int f = 0; f < FRAMES_PER_OPENING; ++f) eng.step(engine::Engine::TICK);
            compendium->deactivate();
        };
        for (int i = 0; i < 5; ++i) open();
        const auto c0 = std::chrono::steady_clock::now();
        for (int i = 0; i < OPENINGS; ++i) open();
        const auto c1 = std::chrono::steady_clock::now();
        std::printf("compendium_open_ms %.4f\n", std::chrono::duration<double, std::milli>(c1 - c0).count() / OPENINGS);
        if (compendium->get_number_of_items() != ENTRIES) {
            std::fprintf(stderr, "menus_bench: the compendium holds %d entries, not %d\n",
                         compendium->get_number_of_items(), ENTRIES);
            result = 7;
        }
    }
    return result;
}
