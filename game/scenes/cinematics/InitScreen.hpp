#pragma once
#include <string>

#include "engine/core/error.hpp"
#include "engine/scene/node.hpp"

namespace engine {
class SceneTree;
}

namespace game {

// The boot scene, the first scene the game shows.
//
//   enter tree   mute the master bus (it stays muted until the warm-up has ended);
//   ready        mouse cursor visible, interface input off (the title screen turns it on
//                again), glow off;
//   console      ("NX") every room scene of PARAMETERS["ROOMS"], in the file's order, queued
//                into Loader; "Loading" with one more dot each time the queue falls below the
//                next multiple of 50, until the queue is empty;
//   scene change painted frame, covering transition, "blink" on the logo; once covered: glow
//                on, the effects cache's shader warm-up; then the cache is moved out of every
//                view, the master bus unmuted and the title screen made current.
//
// Rooms that have no scene file are reported by Loader and skipped, so the console boot goes
// on whatever the parameter file lists.
class InitScreen : public engine::Node {
    VCLASS(InitScreen, engine::Node)
public:
    static constexpr const char* SCENE_PATH = "scenes/cinematics/InitScreen";
    static constexpr const char* TITLE_SCENE = "scenes/cinematics/StartScreen";
    static constexpr const char* LOADING_TEXT = "Bubble/LoadingText";
    static constexpr const char* LOGO_PLAYER = "CanvasLayer/LogoTesk/AnimationPlayer";

    InitScreen();
    static void bind(engine::ClassBuilder<InitScreen>& b);

    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;

    // The label text for `queued` loads still waiting: "Loading..." below 50, "Loading.." to
    // 99, "Loading." to 149, "Loading" from 150.
    static std::string loading_text(int queued);
    // True once the warm-up has ended and the title screen was asked for.
    bool is_finished() const { return finished_; }

private:
    engine::Task<void> change_scene();
    bool finished_ = false;
    bool changing_ = false;
};

// Makes the boot scene the current scene of `tree` (after the singletons were added).
engine::Error start_first_scene(engine::SceneTree& tree);

}  // namespace game
