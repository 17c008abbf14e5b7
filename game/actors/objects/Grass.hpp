#pragma once
#include <string>

#include "engine/physics/area_2d.hpp"

namespace game {

// A tuft of grass: version n > 0 shows frame n - 1, version 0 a random frame from 1 to 3; the
// style picks actors/objects/assets/Grass_<style>.png.
class Grass : public engine::Area2D {
    VCLASS(Grass, engine::Area2D)
public:
    static constexpr const char* RNG_PURPOSE = "props";
    static void bind(engine::ClassBuilder<Grass>& b);
    void _ready() override;
    int64_t get_version() const { return version; }
    void set_version(int64_t v);
    const std::string& get_style() const { return style; }
    void set_style(const std::string& s);

    int64_t version = 0;
    std::string style = "dark";
};

}  // namespace game
