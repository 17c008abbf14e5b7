#pragma once
#include <string>

#include "engine/render/sprite.hpp"

namespace game {

// A wind-blowing dinosaur head, vertical or horizontal, its neck turned by `angle`; it blows
// on every beat.
class WindDino : public engine::Sprite {
    VCLASS(WindDino, engine::Sprite)
public:
    static void bind(engine::ClassBuilder<WindDino>& b);
    void _ready() override;
    void _on_music_beat();
    const std::string& get_version() const { return version; }
    void set_version(const std::string& v);
    double get_angle() const { return angle; }
    void set_angle(double a);

    std::string version = "vertical";
    double angle = 0;
};

}  // namespace game
