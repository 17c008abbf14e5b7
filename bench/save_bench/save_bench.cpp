// Save and load of a late-game slot: every collectible, 150 rooms, 60 quest keys. Each save
// is the real one (typed text, sealed, written to a temporary, flushed to disk, renamed).
// Prints the mean of 50 runs of each in milliseconds: save_ms is what the frame pays (the text
// handed to the writer thread), save_landed_ms the same until the file is written.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "game/global/Save.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Vector2;

namespace {

// Fills the sections of the dictionary that _create_save_dict() makes. to_dictionary() gives a
// handle on the section's own storage, so the writes below reach d though no section is set back
// into it; a deep copy here would leave the slot nearly bare.
Dictionary late_game(const game::Save& save) {
    Dictionary d = save._create_save_dict();
    auto set_all = [&](const char* key, const std::string& prefix, int n) {
        Dictionary section = d[key].to_dictionary();
        // Keys count from 0: 13 letters give letter_0 to letter_12.
        for (int i = 0; i < n; ++i) section.set(prefix + std::to_string(i), true);
    };
    set_all("letters", "letter_", 13);
    set_all("gifts", "gift_", 12);
    set_all("eyeballs", "eyeball_", 12);
    set_all("recipes", "RECIPE_", 15);
    set_all("achievements", "ACH_", 20);
    for (const char* a : {"BACKPACK", "BACKPACK2", "BACKPACK3", "BONEROOT", "COPPERFEATHER", "BANSHEESTREAK",
                          "MAP_FRST", "MAP_MNT", "MAP_ISL", "MAP_CR"})
        d["abilities"].to_dictionary().set(a, true);
    Dictionary rooms = d["rooms"].to_dictionary();
    Dictionary teleporters = d["teleporters"].to_dictionary();
    Dictionary savepoints = d["savepoints"].to_dictionary();
    Dictionary objects = d["objects"].to_dictionary();
    for (int i = 0; i < 150; ++i) {
        const std::string room = "ROOM_" + std::to_string(i);
        rooms.set(room, Dictionary());
        // Over 150 rooms this gives 15 teleporters (0, 10 to 140) and 13 savepoints (0, 12 to
        // 144).
        if (i % 10 == 0) teleporters.set(room, Vector2(120.5 + i, 88));
        if (i % 12 == 0) savepoints.set(room, Vector2(40, 60.25 * i));
        if (i < 15) objects.set(room + "/Pinata", false);
        if (i >= 20 && i < 28) objects.set(room + "/Petal", false);
    }
    for (int i = 0; i < 20; ++i) {
        // Keys carry the position as text: i = 2 gives "e_(60, 40)" beside the value Vector2(60,
        // 40).
        d["elevators"].to_dictionary().set("e_(" + std::to_string(i * 30) + ", 40)", Vector2(i * 30, 40));
        d["dandelions"].to_dictionary().set("d_(" + std::to_string(i * 17) + ", 5.5)", Vector2(i * 17, 5.5));
    }
    Dictionary quests = d["quests"].to_dictionary();
    // Bounded by the section's size, not by i: quest keys already there count towards the 60, and
    // none is added if there are that many.
    for (int i = 0; quests.size() < 60; ++i) quests.set("quest_flag_" + std::to_string(i), true);
    Dictionary items = d["items"].to_dictionary();
    for (int i = 0; i < 50; ++i)
        items.set("Object" + std::to_string(i),
                  Dictionary{{"new", i % 3 == 0}, {"path", "actors/objects/Object" + std::to_string(i)}});
    Dictionary backpack = d["backpack"].to_dictionary();
    // Keyed by integers, unlike the sections above, with mixed types nested in each value.
    for (int i = 0; i < 10; ++i) backpack.set(i, Array{"actors/objects/StonesSoul", Array{i, 0.5, "x"}});
    d.set("playtime", 36000.0);
    d.set("max_health", 12);
    d.set("ingredients", 999);
    d.set("saveposition", Vector2(210, 150));
    return d;
}

double mean_ms(std::chrono::steady_clock::duration total, int runs) {
    return std::chrono::duration<double, std::milli>(total).count() / runs;
}

}  // namespace

int main() {
    // mkdtemp overwrites the six X's in place, so from here on tmpl is the real directory's path.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vessa-save-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    // Must come before the first Save, so that its files go to the throwaway directory.
    engine::fs::set_user_data_dir(tmpl);
    engine::fs::make_dir_recursive(tmpl + "/dreams");
    engine::log::set_level(engine::log::Level::WARNING);

    constexpr int RUNS = 50;
    // Failures are noted here instead of returning, so that the directory is still removed at the
    // end.
    int status = 0;
    {
        // The block destroys the Save before its directory is deleted.
        game::Save save;
        save.SAVEDATA = late_game(save);
        // Waiting here keeps the warm-up's write out of the first timed round.
        if (save.save() != engine::Error::OK || save.wait_for_writes() != engine::Error::OK) status = 1;  // warm-up
        using clock = std::chrono::steady_clock;
        clock::duration save_time{}, landed_time{}, load_time{};
        for (int i = 0; i < RUNS; ++i) {
            // Makes each round's data differ from the last.
            save.SAVEDATA.set("killcount", i);
            auto t0 = clock::now();
            if (save.save() != engine::Error::OK) status = 1;
            save_time += clock::now() - t0;
            if (save.wait_for_writes() != engine::Error::OK) status = 1;
            // Measured from the same t0, so it includes the save: 1 ms to return and 4 more to
            // land add 1 and 5. The wait also leaves no write pending for the next round.
            landed_time += clock::now() - t0;
        }
        for (int i = 0; i < RUNS; ++i) {
            auto t0 = clock::now();
            Dictionary back = save.load_savedata_from_file(0);
            // Taken before back is released, so freeing it is not counted.
            load_time += clock::now() - t0;
            if (back.empty()) status = 1;
        }
        std::printf("save_ms %.3f\n", mean_ms(save_time, RUNS));
        std::printf("save_landed_ms %.3f\n", mean_ms(landed_time, RUNS));
        std::printf("load_ms %.3f\n", mean_ms(load_time, RUNS));
        std::printf("slot_bytes %lld\n", static_cast<long long>(std::filesystem::file_size(save.slot_path(0))));
    }
    std::error_code ec;
    // With the error code a failed removal neither throws nor changes the exit status.
    std::filesystem::remove_all(tmpl, ec);
    return status;
}
