// The pickups' costs, headless on the null devices, stepped at 1/60 s with no pacing:
//
// object_instance_outside_tree_us: every scene under actors/objects, parsed once, then
// instanced outside the tree, asked get_description() and get_atlas_from_sprite() (carried
// objects only) and freed, as the compendium does for each entry. Mean per scene over 100
// rounds.
//
// ceremony_worst_frame_ms: the longest Engine::step of a letter's pickup ceremony, from the grab
// to the free; the text overlay is closed as soon as it opens. The worst frame other than the
// one that saves is given apart, with the save's cost in the frame alone (save_alone_ms) and
// until its write has landed (save_landed_ms: sealed, written and flushed on Save's writer thread).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/game_bench.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UIInterface.hpp"

namespace {
using Clock = std::chrono::steady_clock;
}

int main() {
    namespace stdfs = std::filesystem;
    GameBench bench("pickups_bench");
    if (!bench.start()) return 3;
    engine::Engine& eng = bench.eng();
    engine::Node* scene = bench.set_scene();

    // --- instancing outside the tree
    std::vector<std::shared_ptr<engine::PackedScene>> scenes;
    for (const auto& entry : stdfs::directory_iterator(stdfs::path(VESSA_SOURCE_ASSET_DIR) / "actors/objects")) {
        if (entry.path().extension() != ".json") continue;
        if (auto packed = engine::PackedScene::load("actors/objects/" + entry.path().stem().string()))
            scenes.push_back(packed);
    }
    constexpr int ROUNDS = 100;
    size_t text = 0;
    const auto t0 = Clock::now();
    for (int round = 0; round < ROUNDS; ++round)
        for (const auto& packed : scenes) {
            std::unique_ptr<engine::Node> node = packed->instance();
            if (auto* g = dynamic_cast<game::GRABBABLE*>(node.get())) {
                text += g->get_description().size();
                text += g->get_atlas_from_sprite() != nullptr;
            }
        }
    const double per_scene =
        std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / (double(ROUNDS) * double(scenes.size()));
    std::printf("object_instance_outside_tree_us %.2f (%zu scenes, %zu)\n", per_scene, scenes.size(), text % 10);

    // --- a letter's ceremony
    game::Save::get().TEMPDATA["spawn"] = false;
    auto player_scene = engine::PackedScene::load("actors/player/Vessa");
    if (!player_scene) return 4;
    auto* vessa = add_instance<game::Vessa>(scene, *player_scene, {200, 200});
    if (!vessa) return 5;
    for (int i = 0; i < 30 && vessa->inputlock; ++i) eng.step(engine::Engine::TICK);
    bench.wait_for_music_cache();  // not the ceremony's to pay

    auto letter_scene = engine::PackedScene::load("actors/objects/Letter");
    if (!letter_scene) return 6;
    auto letter_node = letter_scene->instance();
    auto* letter = dynamic_cast<game::GRABBABLE*>(letter_node.get());
    letter->set("version", int64_t(3));
    letter->set_position({212, 196});
    scene->add_child(std::move(letter_node));
    eng.step(engine::Engine::TICK);
    engine::Handle<engine::Node> watched(letter);
    auto* overlay = dynamic_cast<game::TEXT_OVERLAY*>(game::UIInterface::get().TextOverlay());
    double worst = 0, worst_other = 0, save_frame = 0;
    int frames = 0;
    // A save stamps SAVEDATA with a new dictionary: the frame that made it is the one whose
    // stamp changed (its write lands later, off the frame).
    game::Save& save = game::Save::get();
    auto stamp = [&save] { return save.SAVEDATA.get("save_datetime", engine::Variant()).to_dictionary(); };
    engine::Dictionary last_stamp = stamp();
    auto t = Clock::now();
    vessa->Grabber()->grab(letter);
    while (watched.get() && frames < 3000) {
        eng.step(engine::Engine::TICK);
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - t).count();
        if (getenv("PICKUPS_BENCH_TRACE") && ms > 1.0) std::printf("  frame %d: %.3f ms\n", frames, ms);
        worst = std::max(worst, ms);
        const bool saved = !stamp().same_storage(last_stamp);
        last_stamp = stamp();
        if (saved) save_frame = std::max(save_frame, ms);
        else worst_other = std::max(worst_other, ms);
        ++frames;
        if (overlay && overlay->is_open()) overlay->deactivate();
        t = Clock::now();
    }
    std::printf("ceremony_worst_frame_ms %.3f (%d frames%s)\n", worst, frames, watched.get() ? ", not finished" : "");
    std::printf("ceremony_worst_frame_without_save_ms %.3f\n", worst_other);
    std::printf("ceremony_save_frame_ms %.3f\n", save_frame);
    // The ceremony's one save, alone: the frame that makes it carries this cost. Then the same
    // save until its file has landed (sealed and flushed on the writer thread), which no frame waits for.
    if (save.wait_for_writes() != engine::Error::OK) return 7;
    const auto ts = Clock::now();
    if (save.save() != engine::Error::OK) return 7;
    std::printf("save_alone_ms %.3f\n", ms_since(ts));
    if (save.wait_for_writes() != engine::Error::OK) return 7;
    const auto tl = Clock::now();
    if (save.save() != engine::Error::OK || save.wait_for_writes() != engine::Error::OK) return 7;
    std::printf("save_landed_ms %.3f\n", ms_since(tl));

    bench.stop();
    return 0;
}
