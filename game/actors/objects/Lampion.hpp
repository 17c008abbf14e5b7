#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"

namespace game {

// A paper lantern: version n > 0 shows frame n - 1, version 0 frame 1 or 2 at random; the
// style picks its colour sheet, actors/objects/assets/LightLampion_<style>.png.
class Lampion : public engine::Node2D {
    VCLASS(Lampion, engine::Node2D)
public:
    static constexpr const char* RNG_PURPOSE = "props";
    static void bind(engine::ClassBuilder<Lampion>& b);
    void _ready() override;
    int64_t get_version() const { return version; }
    void set_version(int64_t v);
    const std::string& get_style() const { return style; }
    void set_style(const std::string& s);

    int64_t version = 0;
    std::string style = "red";
};

}  // namespace game
