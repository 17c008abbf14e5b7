#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A sleeping giant dino woken by a target hit on each of its sides; with both eyes open it
// lowers the large dino platform of its version one map layer further down, through the story
// event "lower_dino_platform_<version>". Absent once that platform's lowering is saved.
//
// Children: `Sprite` with `Sprite/SleepZ`, `Sprite/EyeL`, `Sprite/EyeR`; `Anim` ("lower").
class DinoLarge : public engine::Node2D {
    VCLASS(DinoLarge, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<DinoLarge>& b);
    void _ready() override;
    engine::Vector2 get_platform_position() const { return get_global_position(); }
    void activate_platform(engine::Node* caller = nullptr);
    void lower();
    // "dino_platform_<version>_lowered" and "lower_dino_platform_<version>".
    static std::string lowered_key(int version);
    static std::string lower_event(int version);

    int version = 0;
    bool right_is_active = false;
    bool left_is_active = false;
    bool lowered = false;

private:
    engine::Task<void> lowering();
    void open_eye(const char* path);
};

}  // namespace game
