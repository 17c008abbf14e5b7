// Compiles arbitrary bytes as a scene file and instances what compiles.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"

// The engine is created on the first call and shared by all later inputs, so each input's node is
// freed at the end to keep scenes from piling up in the tree. Errors and warnings are collected
// but not checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine* eng = [] {
        engine::log::set_level(engine::log::Level::ERROR);
        engine::log::set_sink([](engine::log::Level, std::string_view) {});
        return new engine::Engine();
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors, warnings;
    auto scene = engine::PackedScene::compile("fuzz/Scene", text, errors, warnings);
    if (scene) {
        auto node = scene->instance();
        if (node) {
            engine::Node* added = eng->tree().get_root()->add_child(std::move(node));
            // Two ticks let the instanced nodes run inside the tree before they are freed.
            eng->step_ticks(2);
            if (added) added->free();
        }
    }
    return 0;
}
