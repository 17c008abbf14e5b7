#pragma once
#include <string>

#include "engine/render/sprite.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The opening, rolling eye of large characters and machines (scene "actors/utils/Eye"). Its
// picture and its Pupil's come from "actors/utils/assets/Eye_<version>.png". States "closed",
// "open" and "half_open"; the state guards repeated calls. While open with `track_player`,
// EyeTimer's ticks turn the pupil toward the protagonist.
//
// The "open" animation calls _check_half() partway, which holds the animation there while the
// eye is to be half open.
class Eye : public engine::Sprite {
    VCLASS(Eye, engine::Sprite)
public:
    static constexpr double LOOK_SECONDS = 0.6;
    static constexpr double LOOK_SCALE = 6.0;
    static constexpr double MAX_DISTANCE = 7.0;
    static constexpr double SMALL_MAX_DISTANCE = 3.0;

    Eye();
    static void bind(engine::ClassBuilder<Eye>& b);
    void _ready() override;

    void open();
    void open_half();
    void close();
    void roll();
    void look_to(engine::Vector2 direction);
    void _check_half();
    // The farthest the pupil moves for a version: 3 px for "Airship", "CatSlugGod" and
    // "Titan", else 7 px.
    static double max_distance_of(const std::string& version);
    // Where look_to(direction) puts the pupil.
    static engine::Vector2 look_target(engine::Vector2 direction, double max_distance);

    std::string version = "DFS";
    bool track_player = false;
    bool auto_open = false;
    std::string state = "closed";
    double max_distance = MAX_DISTANCE;

private:
    engine::Task<void> roll_sequence();
    void on_eye_timer();
    void play(const char* name, bool backwards = false);
};

}  // namespace game
